// Text crossing between the Qt-free model (UTF-8 std::string) and Qt (QString).
#pragma once

#include <QString>
#include <string>

namespace qm::ui {

inline QString toQt(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string fromQt(const QString& s) {
    return s.toStdString();
}

// The model marks line breaks in messages with a carriage return alone, which Qt would not
// break on; every CR, LF and CRLF becomes one line feed.
QString messageText(const std::string& s);

// A caption whose access-key ampersands are dropped, for widgets that would otherwise show
// them literally (labels without a buddy): "&Save" shows "Save", "&&" shows "&".
QString withoutAccessKeys(const std::string& s);

}  // namespace qm::ui
