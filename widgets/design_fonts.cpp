// The installed faces that stand in for the design's Windows faces.
#include "widgets/design_fonts.h"

namespace tallymere {

QFont DesignFont(DesignFace face, int pixelSize) {
    // One family each: a second one would make Qt sort the whole font list for
    // fallbacks as each face loads, not only when a character is missing. If a
    // face is not installed, fontconfig's metric aliases (Liberation Sans and
    // Arial, ...) still lead to its stand-in.
    QFont font;
    switch (face) {
    case DesignFace::SansSerif:
        font.setFamily(QStringLiteral("Liberation Sans"));
        break;
    case DesignFace::Narrow:
        font.setFamily(QStringLiteral("Liberation Sans Narrow"));
        break;
    case DesignFace::Black:
        font.setFamily(QStringLiteral("DejaVu Sans"));
        font.setWeight(QFont::Black);
        break;
    }
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace tallymere
