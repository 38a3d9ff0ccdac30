// SPDX-License-Identifier: GPL-3.0-or-later
// A GNOME Shell extension for the tests: it tells whether the shell's
// on-screen keyboard is up, where it is, and where its keys are, over the
// session bus: VIEW's methods, described by INTERFACE, at PATH, made into
// an extension by wayland.py as magnifier_view.js is.

const INTERFACE = `<node>
  <interface name="hu.kelmaro.Test.KeyboardView">
    <method name="Keyboard">
      <arg type="b" name="visible" direction="out"/>
      <arg type="ad" name="xywh" direction="out"/>
      <arg type="d" name="stageWidth" direction="out"/>
    </method>
    <method name="Window">
      <arg type="ad" name="xywh" direction="out"/>
    </method>
    <method name="Pointer">
      <arg type="ad" name="xy" direction="out"/>
      <arg type="s" name="under" direction="out"/>
    </method>
    <method name="Key">
      <arg type="s" name="label" direction="in"/>
      <arg type="ad" name="xywh" direction="out"/>
    </method>
  </interface>
</node>`;

function boxOf(actor) {
    const [x, y] = actor.get_transformed_position();
    const [w, h] = actor.get_transformed_size();
    return [x, y, w, h];
}

function findKey(actor, label) {
    if (actor instanceof St.Button && actor.label === label && actor.is_mapped())
        return actor;
    for (const child of actor.get_children()) {
        const found = findKey(child, label);
        if (found)
            return found;
    }
    return null;
}

const VIEW = {
    // In the shell's own pixels, with the desktop's width in them (device
    // pixels in some versions, logical in others).
    Keyboard() {
        // The keyboard slides up inside its box, which stays below the screen.
        const keyboard = Main.keyboard.keyboardActor ?? Main.layoutManager.keyboardBox;
        return [Boolean(Main.keyboard.visible), boxOf(keyboard), global.screen_width];
    },
    // The focused window's frame, where the shell has it (it moves a
    // window out of the keyboard's way).
    Window() {
        const frame = global.display.focus_window.get_frame_rect();
        return [frame.x, frame.y, frame.width, frame.height];
    },
    // Where the pointer is, and the title of the window under it, if any.
    Pointer() {
        const [x, y] = global.get_pointer();
        const under = global.get_window_actors().map(a => a.meta_window).filter(w => {
            const r = w.get_frame_rect();
            return !w.minimized && x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
        }).pop();
        return [[x, y], under?.get_title() ?? ''];
    },
    // The key shown with that label, or nothing where none is shown.
    Key(label) {
        const key = findKey(Main.layoutManager.keyboardBox, label);
        return key ? boxOf(key) : [];
    },
};

const PATH = '/hu/kelmaro/Test/KeyboardView';
