#pragma once
// Text between the core and Qt: the core's strings are UTF-8, Qt's are QString.

#include <QString>
#include <string>

namespace kelm {

inline QString qt(const std::string& text) { return QString::fromStdString(text); }

inline std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace kelm
