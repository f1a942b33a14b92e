#include "ui/qt_text.h"

namespace qm::ui {

QString messageText(const std::string& s) {
    QString text = toQt(s);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    return text;
}

QString withoutAccessKeys(const std::string& s) {
    const QString in = toQt(s);
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == u'&' && i + 1 < in.size()) {
            ++i;  // the next character is shown as is, so "&&" leaves one ampersand
        }
        out += in[i];
    }
    return out;
}

}  // namespace qm::ui
