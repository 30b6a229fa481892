// SPDX-License-Identifier: MIT
#include "LocalDropPath.h"

#include <QMimeData>
#include <QUrl>

namespace viewer {

std::optional<std::string> LocalDropPath(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return std::nullopt;
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) continue;
    // A URL with another host names a file elsewhere, so the next one is tried.
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost")) continue;
    // Fully encoded text is plain ASCII, so toLatin1 loses nothing; decoding then yields raw
    // bytes, %E9 as the one byte 0xE9.
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!path.isEmpty()) return path.toStdString();
  }
  return std::nullopt;
}

}  // namespace viewer
