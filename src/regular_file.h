// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a desktop's settings files, which anyone may have put anything in.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The first LIMIT bytes of the regular file at PATH; none where PATH names
// no regular file that can be read. A FIFO, a device or a folder of that
// name is never opened for reading, so nothing here waits for a writer.
std::optional<QByteArray> readRegularFile(const QString &path, qsizetype limit);
