/*
 * Builds a QFont from a template's font, first giving a missing face installed Japanese families
 * as substitutes. The substitutions go into Qt's application-wide table, so they also serve later
 * fonts of that face made elsewhere. QFontDatabase needs the application object, so that must
 * exist before the first call.
 */
#include "platform/qt/dialog_font.h"

#include <QFontDatabase>
#include <QSet>
#include <QStringList>

namespace tavrik {

namespace {

// Proportional Japanese Gothic families, best first.
const char* const kPreferredGothics[] = {
    "IPAPGothic", "IPA Pゴシック", "VL PGothic", "TakaoPGothic", "Noto Sans CJK JP", "Noto Sans JP",
    "Source Han Sans JP", "IPAexGothic",
};

bool LooksSerif(const QString& family)
{
    static const char* const serifMarks[] = {"Mincho", "明朝", "Serif", "Ming"};
    for (const char* mark : serifMarks)
        if (family.contains(QString::fromUtf8(mark), Qt::CaseInsensitive)) return true;
    return false;
}

QStringList JapaneseGothicFamilies()
{
    const QStringList installed = QFontDatabase::families(QFontDatabase::Japanese);
    QStringList found;
    // Walks the preferences rather than the installed list, because substitutes are tried in the
    // order given.
    for (const char* name : kPreferredGothics) {
        const QString family = QString::fromUtf8(name);
        if (installed.contains(family, Qt::CaseInsensitive)) found << family;
    }
    if (found.isEmpty()) {
        for (const QString& family : installed)
            if (!LooksSerif(family) && !QFontDatabase::isFixedPitch(family)) found << family;
    }
    return found;
}

void SubstituteOnce(const QString& face)
{
    static QSet<QString> done;
    if (done.contains(face)) return;
    // Marked before the lookup, so a face is examined once per process whatever the outcome; fonts
    // installed later go unnoticed.
    done.insert(face);
    if (QFontDatabase::families().contains(face, Qt::CaseInsensitive)) return;
    const QStringList gothics = JapaneseGothicFamilies();
    if (!gothics.isEmpty()) QFont::insertSubstitutions(face, gothics);
}

} // namespace

QFont MakeDialogFont(const DialogFont& font)
{
    // The length is passed along, so the face needs no terminating null.
    const QString face = QString::fromUtf8(font.face.data(), static_cast<qsizetype>(font.face.size()));
    SubstituteOnce(face);
    QFont result(face);
    result.setPointSize(font.pointSize);
    result.setStyleHint(QFont::SansSerif);
    return result;
}

} // namespace tavrik
