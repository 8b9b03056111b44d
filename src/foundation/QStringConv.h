// The one boundary between our UTF-8 std::string and Qt's QString.
#pragma once

#include <QString>
#include <string>
#include <string_view>

inline QString ToQString(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string FromQString(const QString& s) {
  const QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}
