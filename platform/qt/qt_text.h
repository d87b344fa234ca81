#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace tavrik {

// Our texts are UTF-8; Qt's are UTF-16.
inline QString ToQt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string FromQt(const QString& text) { return text.toStdString(); }

} // namespace tavrik
