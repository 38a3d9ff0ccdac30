// SPDX-License-Identifier: GPL-3.0-or-later
// The window's layout from tests/data/layout.txt, which the end-to-end and
// Windows tests read too: where each control is, and its size where the
// form fixes it (empty where it fits its text).
#pragma once

#include <QFile>
#include <QMap>
#include <QRect>
#include <QStringList>

namespace layout {

struct Place {
    QPoint pos;
    QSize size;
};

inline QMap<QString, Place> places()
{
    QFile file(QStringLiteral(KELMARO_SOURCE_DIR "/tests/data/layout.txt"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    QMap<QString, Place> out;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).simplified();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(u' ');
        if (f.size() != 5)
            qFatal("layout.txt: not five fields: %s", qPrintable(line));
        const QSize size = f[3] == u"-" ? QSize() : QSize(f[3].toInt(), f[4].toInt());
        out.insert(f[0], {QPoint(f[1].toInt(), f[2].toInt()), size});
    }
    return out;
}

} // namespace layout
