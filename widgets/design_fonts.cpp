// The installed faces that stand in for the design's Windows faces.
#include "widgets/design_fonts.h"

#include <QStringList>

namespace tallymere {

QFont DesignFont(DesignFace face, int pixelSize) {
    QFont font;
    switch (face) {
    case DesignFace::SansSerif:
        font.setFamilies(QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
        break;
    case DesignFace::Narrow:
        font.setFamilies(
            QStringList{QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow")});
        break;
    case DesignFace::Black:
        font.setFamilies(
            QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
        font.setWeight(QFont::Black);
        break;
    }
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace tallymere
