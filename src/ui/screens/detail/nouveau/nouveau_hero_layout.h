/*
 * Carries the computed sizes of the nouveau hero from plain C++ to QML. The page model fills one
 * NouveauHeroInputs, passes it to nouveauHeroFigures(), a free function that is given nothing but
 * those inputs, and hands the resulting figures to NouveauHeroLayout::set(). The QObject holds
 * that one struct, and its properties are read-only views of the struct's fields that share a
 * single change signal. QML can therefore bind to the sizes but has no property through which to
 * alter them.
 */
#pragma once

// The nouveau page's sizes for one window: the hero's scale and the sizes
// and gaps it follows (a phone in portrait, a narrow window or a wide one),
// the action buttons' scales, and the insets around the hero and the
// sections in landscape and portrait.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// What the calculation may depend on. A figure that is to follow a further setting needs a field
// here, filled in NouveauPageModel::placeFigures() before nouveauHeroFigures() is called.
struct NouveauHeroInputs {
    double width = 1280;
    double height = 720;
    // This flag and phoneFormFactor are read from the platform, not derived from the width:
    // resizing a window changes width and height and leaves both flags as detected.
    bool tv = false;
    bool phoneFormFactor = false;
    double desktopScale = 1;
    // Stays true while there are no preferences; only a navbar position of left turns it off.
    bool navbarAtTop = true;
    double toolbarHeight = 0;
    // Compares member by member, doubles exactly: a width of 1280 and one of 1280.001 are
    // different inputs. A new field takes part by itself.
    bool operator==(const NouveauHeroInputs &) const = default;
};

// A plain value that can be copied and compared. A new figure that QML should see takes three
// edits: the field here, a getter and a Q_PROPERTY in NouveauHeroLayout. The comparison follows by
// itself.
struct NouveauHeroFigures {
    bool portrait = false;
    bool phonePortrait = false;
    double scale = 1;
    // Until the first set() the sizes read 0 and the scales 1. The page model calls placeFigures()
    // in its constructor, so its layout is given figures before QML can bind to it.
    double contentWidth = 0;
    double overviewWidth = 0;
    double ratingsWidth = 0;
    double logoMaxWidth = 0;
    double logoMaxHeight = 0;
    double titleSize = 0;
    double titleSpacing = 0;
    double overviewSize = 0;
    double overviewLineHeight = 0;
    double genreSize = 0;
    double genreGap = 0;
    double genreSpacing = 0;
    double brandingGap = 0;
    double badgeGap = 0;
    double metadataSize = 0;
    double metadataSpacing = 0;
    double ratingsGap = 0;
    double technicalGap = 0;
    double overviewGap = 0;
    double actionsGap = 0;
    double actionScale = 1; // the overflow dialog, labels
    double buttonScale = 1; // the buttons (the desktop scale with it)
    // Around the hero: the landscape content insets, or the portrait hero's.
    double insetLeft = 0;
    double insetRight = 0;
    double insetTop = 0;
    double insetBottom = 0;
    double heroMinHeight = 0; // portrait
    double heroGap = 0;       // under the hero: 64 in landscape, 32 or 48 in portrait
    double sectionInset = 0;  // left and right of each section
    double sectionGap = 0;    // above every section after the first
    double detailsGap = 0;    // above the details after a media section
    bool rowArrows = false;   // pointer arrows over a scrolling action row (not on a TV or a phone)
    bool operator==(const NouveauHeroFigures &) const = default;
};

// The hero scale: w / 1920 within 0.9..1.08 from 700 wide, else w / 430
// within 0.84..1.
double nouveauActionScale(double width);
// Takes all inputs at once and returns a complete set by value, so a caller can keep an earlier
// result and compare it with a later one.
NouveauHeroFigures nouveauHeroFigures(const NouveauHeroInputs &inputs);

// QML can name this type but not create it; the page model makes its instance and owns it as the
// QObject parent. The properties are FINAL, so a derived type cannot replace one of them.
class NouveauHeroLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the nouveau page")
    Q_PROPERTY(bool portrait READ portrait NOTIFY changed FINAL)
    Q_PROPERTY(bool phonePortrait READ phonePortrait NOTIFY changed FINAL)
    Q_PROPERTY(double scale READ scale NOTIFY changed FINAL)
    Q_PROPERTY(double contentWidth READ contentWidth NOTIFY changed FINAL)
    Q_PROPERTY(double overviewWidth READ overviewWidth NOTIFY changed FINAL)
    Q_PROPERTY(double ratingsWidth READ ratingsWidth NOTIFY changed FINAL)
    Q_PROPERTY(double logoMaxWidth READ logoMaxWidth NOTIFY changed FINAL)
    Q_PROPERTY(double logoMaxHeight READ logoMaxHeight NOTIFY changed FINAL)
    Q_PROPERTY(double titleSize READ titleSize NOTIFY changed FINAL)
    Q_PROPERTY(double titleSpacing READ titleSpacing NOTIFY changed FINAL)
    Q_PROPERTY(double overviewSize READ overviewSize NOTIFY changed FINAL)
    Q_PROPERTY(double overviewLineHeight READ overviewLineHeight NOTIFY changed FINAL)
    Q_PROPERTY(double genreSize READ genreSize NOTIFY changed FINAL)
    Q_PROPERTY(double genreGap READ genreGap NOTIFY changed FINAL)
    Q_PROPERTY(double genreSpacing READ genreSpacing NOTIFY changed FINAL)
    Q_PROPERTY(double brandingGap READ brandingGap NOTIFY changed FINAL)
    Q_PROPERTY(double badgeGap READ badgeGap NOTIFY changed FINAL)
    Q_PROPERTY(double metadataSize READ metadataSize NOTIFY changed FINAL)
    Q_PROPERTY(double metadataSpacing READ metadataSpacing NOTIFY changed FINAL)
    Q_PROPERTY(double ratingsGap READ ratingsGap NOTIFY changed FINAL)
    Q_PROPERTY(double technicalGap READ technicalGap NOTIFY changed FINAL)
    Q_PROPERTY(double overviewGap READ overviewGap NOTIFY changed FINAL)
    Q_PROPERTY(double actionsGap READ actionsGap NOTIFY changed FINAL)
    Q_PROPERTY(double actionScale READ actionScale NOTIFY changed FINAL)
    Q_PROPERTY(double buttonScale READ buttonScale NOTIFY changed FINAL)
    Q_PROPERTY(double insetLeft READ insetLeft NOTIFY changed FINAL)
    Q_PROPERTY(double insetRight READ insetRight NOTIFY changed FINAL)
    Q_PROPERTY(double insetTop READ insetTop NOTIFY changed FINAL)
    Q_PROPERTY(double insetBottom READ insetBottom NOTIFY changed FINAL)
    Q_PROPERTY(double heroMinHeight READ heroMinHeight NOTIFY changed FINAL)
    Q_PROPERTY(double heroGap READ heroGap NOTIFY changed FINAL)
    Q_PROPERTY(double sectionInset READ sectionInset NOTIFY changed FINAL)
    Q_PROPERTY(double sectionGap READ sectionGap NOTIFY changed FINAL)
    Q_PROPERTY(double detailsGap READ detailsGap NOTIFY changed FINAL)
    Q_PROPERTY(bool rowArrows READ rowArrows NOTIFY changed FINAL)

public:
    explicit NouveauHeroLayout(QObject *parent = nullptr) : QObject(parent) {}
    // The getters compute nothing and read the stored struct, so between two calls of set() the
    // properties belong to the same window and fit together.
    bool portrait() const { return m_figures.portrait; }
    bool phonePortrait() const { return m_figures.phonePortrait; }
    double scale() const { return m_figures.scale; }
    double contentWidth() const { return m_figures.contentWidth; }
    double overviewWidth() const { return m_figures.overviewWidth; }
    double ratingsWidth() const { return m_figures.ratingsWidth; }
    double logoMaxWidth() const { return m_figures.logoMaxWidth; }
    double logoMaxHeight() const { return m_figures.logoMaxHeight; }
    double titleSize() const { return m_figures.titleSize; }
    double titleSpacing() const { return m_figures.titleSpacing; }
    double overviewSize() const { return m_figures.overviewSize; }
    double overviewLineHeight() const { return m_figures.overviewLineHeight; }
    double genreSize() const { return m_figures.genreSize; }
    double genreGap() const { return m_figures.genreGap; }
    double genreSpacing() const { return m_figures.genreSpacing; }
    double brandingGap() const { return m_figures.brandingGap; }
    double badgeGap() const { return m_figures.badgeGap; }
    double metadataSize() const { return m_figures.metadataSize; }
    double metadataSpacing() const { return m_figures.metadataSpacing; }
    double ratingsGap() const { return m_figures.ratingsGap; }
    double technicalGap() const { return m_figures.technicalGap; }
    double overviewGap() const { return m_figures.overviewGap; }
    double actionsGap() const { return m_figures.actionsGap; }
    double actionScale() const { return m_figures.actionScale; }
    double buttonScale() const { return m_figures.buttonScale; }
    double insetLeft() const { return m_figures.insetLeft; }
    double insetRight() const { return m_figures.insetRight; }
    double insetTop() const { return m_figures.insetTop; }
    double insetBottom() const { return m_figures.insetBottom; }
    double heroMinHeight() const { return m_figures.heroMinHeight; }
    double heroGap() const { return m_figures.heroGap; }
    double sectionInset() const { return m_figures.sectionInset; }
    double sectionGap() const { return m_figures.sectionGap; }
    double detailsGap() const { return m_figures.detailsGap; }
    bool rowArrows() const { return m_figures.rowArrows; }
    // A reference to the stored struct, not a snapshot: after the next set() it shows the new
    // figures. Copy the struct to compare before with after.
    const NouveauHeroFigures &figures() const { return m_figures; }
    // Takes the whole set, as there is no setter for a single figure. The page model calls it on
    // construction, when the window's width or height changes and when the page is rebuilt for an
    // item.
    void set(const NouveauHeroFigures &figures);

signals:
    // The one signal behind all properties: a binding that reads any figure is evaluated again
    // when it fires, even if its own figure stayed the same.
    void changed();

private:
    NouveauHeroFigures m_figures;
};

} // namespace tarvo
