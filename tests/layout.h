// SPDX-License-Identifier: GPL-3.0-or-later
// The window's layout from tests/data/layout.txt, which the end-to-end and
// Windows tests read too: where each control is, and its size where the
// form fixes it (empty where it fits its text).
#pragma once

#include <QFile>
#include <QMap>
#include <QRect>
#include <QStringList>

#include <array>

namespace layout {

struct Place {
    QPoint pos;
    QSize size;
};

inline QMap<QString, Place> places(const QString &table
                                   = QStringLiteral(KELMARO_SOURCE_DIR "/tests/data/layout.txt"))
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    QMap<QString, Place> out;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).simplified();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(u' ');
        // x and y are numbers; width and height both numbers or both "-".
        bool ok = f.size() == 5 && (f[3] == u"-") == (f[4] == u"-");
        std::array<int, 4> v{};
        for (int i = 0; ok && i < 4; ++i)
            if (i < 2 || f[i + 1] != u"-")
                v[i] = f[i + 1].toInt(&ok);
        if (!ok)
            qFatal("layout.txt: not a name, x, y, width and height: %s", qPrintable(line));
        out.insert(f[0], {QPoint(v[0], v[1]), f[3] == u"-" ? QSize() : QSize(v[2], v[3])});
    }
    return out;
}

} // namespace layout
