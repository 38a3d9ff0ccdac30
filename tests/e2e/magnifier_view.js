// SPDX-License-Identifier: GPL-3.0-or-later
// A GNOME Shell extension for the tests: it turns the shell's magnifier on
// and tells which part of the desktop the magnified view shows, over the
// session bus: VIEW's methods, described by INTERFACE, at PATH.
// wayland.py puts the import lines of the running shell's extension format
// before this, and after it the entry points, which export VIEW.

const INTERFACE = `<node>
  <interface name="hu.kelmaro.Test.MagnifierView">
    <method name="Zoom">
      <arg type="d" name="factor" direction="in"/>
      <arg type="u" name="focusTracking" direction="in"/>
    </method>
    <method name="View">
      <arg type="ad" name="xywh" direction="out"/>
      <arg type="d" name="stageWidth" direction="out"/>
    </method>
  </interface>
</node>`;

const VIEW = {
    // focusTracking as GNOME numbers it: 1 centred, 2 proportional; the
    // caret is followed the same way. The pointer does not move the view:
    // the tests follow the keyboard.
    Zoom(factor, focusTracking) {
        const region = Main.magnifier.getZoomRegions()[0];
        region.setMouseTrackingMode(0);
        region.setFocusTrackingMode(focusTracking);
        region.setCaretTrackingMode(focusTracking);
        region.setMagFactor(factor, factor);
        Main.magnifier.setActive(true);
    },
    // The desktop's rectangle in the view, and the desktop's width, in the
    // shell's own pixels (device pixels in some versions, logical in others).
    View() {
        return [Main.magnifier.getZoomRegions()[0].getROI(), global.screen_width];
    },
};

const PATH = '/hu/kelmaro/Test/MagnifierView';
