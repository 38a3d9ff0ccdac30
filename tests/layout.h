// SPDX-License-Identifier: GPL-3.0-or-later
// The window's layout from tests/data/layout.txt as tests/e2e/layout.py
// reads it (the build writes it out as C++): where each control is, and its
// size where the form fixes it (invalid where it fits its text).
#pragma once

#include "tables.h"

#include <QMap>
#include <QRect>
#include <QString>

namespace layout {

struct Place {
    QPoint pos;
    QSize size;
};

inline QMap<QString, Place> places()
{
    QMap<QString, Place> out;
    for (const tables::PlaceRow &row : tables::layout())
        out.insert(QString::fromUtf8(row.name),
                   {QPoint(row.x, row.y), row.width < 0 ? QSize() : QSize(row.width, row.height)});
    return out;
}

} // namespace layout
