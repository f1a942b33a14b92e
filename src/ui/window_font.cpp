#include "ui/window_font.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QStringList>
#include <vector>

#include "platform/text.h"

namespace qm::ui {

namespace {

// The Wine files of a family; the first one names the family.
std::vector<const char*> lookAlikeFiles(const std::string& family) {
    if (text::iequals(family, "MS Sans Serif"))
        return {"ms_sans_serif.ttf"};
    if (text::iequals(family, "Tahoma"))
        return {"tahoma.ttf", "tahomabd.ttf"};
    return {};
}

// The family a font file provides, loading the file on first use; empty when it fails.
QString loadedFamily(const char* fileName) {
    static QHash<QString, QString> loaded;
    const QString path = QDir(QString::fromLatin1(kWineFontFolder)).filePath(fileName);
    if (auto it = loaded.constFind(path); it != loaded.constEnd())
        return *it;
    QString family;
    if (QFile::exists(path)) {
        const QStringList families =
            QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(path));
        if (!families.isEmpty())
            family = families.front();
    }
    loaded.insert(path, family);
    return family;
}

// The look-alike's family name once its files are loaded; empty when there is none.
QString lookAlikeFamily(const std::string& family) {
    const std::vector<const char*> files = lookAlikeFiles(family);
    if (files.empty())
        return {};
    const QString loaded = loadedFamily(files.front());
    for (size_t i = 1; i < files.size(); ++i)
        loadedFamily(files[i]);
    return loaded.compare(QString::fromStdString(family), Qt::CaseInsensitive) == 0 ? loaded
                                                                                    : QString();
}

QString standInFamily() {
    const QStringList installed = QFontDatabase::families();
    for (const char* candidate : {"Liberation Sans", "DejaVu Sans"}) {
        if (installed.contains(QString::fromLatin1(candidate), Qt::CaseInsensitive)) {
            return QString::fromLatin1(candidate);
        }
    }
    return {};
}

}  // namespace

QFont windowFont(const std::string& family, int pointSize, bool useLookAlike) {
    QString chosen = useLookAlike ? lookAlikeFamily(family) : QString();
    if (chosen.isEmpty())
        chosen = standInFamily();
    QFont font(chosen.isEmpty() ? QString::fromStdString(family) : chosen);
    font.setPointSize(pointSize > 0 ? pointSize : 8);
    if (!QFontDatabase::isSmoothlyScalable(font.family())) {
        // Text shaping would join letter pairs of the bitmap face ("TM" into a trademark
        // sign); the classic controls drew every letter as it is.
        font.setStyleStrategy(QFont::PreferNoShaping);
    }
    return font;
}

Emphasis emphasisedFont(const QFont& base, bool bold, int pointSize) {
    const int points = pointSize > 0 ? pointSize : base.pointSize();
    Emphasis out{base, false};
    if (QFontDatabase::isSmoothlyScalable(base.family())) {
        out.font.setBold(bold);
        if (points > 0)
            out.font.setPointSize(points);
    } else if (points != base.pointSize()) {
        out.font = windowFont("", points, false);
        out.font.setBold(bold);
    } else if (bold) {
        out.font.setBold(true);  // draws as regular, but says what the text is
        out.font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        out.smear = true;
    }
    return out;
}

}  // namespace qm::ui
