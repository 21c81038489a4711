// Tabs that light up under the mouse, whatever the application's style draws.
#include "widgets/hover_tabs.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>

namespace tallymere {

namespace {

// The application's style for everything, plus a tint over the tab under
// the mouse. Not every style lights tabs up (the classic one does not).
class THoverTabStyle : public QProxyStyle {
  public:
    THoverTabStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    void drawControl(ControlElement element,
                     const QStyleOption* option,
                     QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_TabBarTabShape)
            return;
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        const State lit = State_MouseOver | State_Enabled;
        if (!tab || (tab->state & lit) != lit || (tab->state & State_Selected))
            return;
        QColor tint = tab->palette.color(QPalette::Highlight);
        tint.setAlpha(kTintAlpha);
        // Inside the tab's border lines, which stay as the style drew them.
        painter->fillRect(tab->rect.adjusted(2, 4, -2, -1), tint);
    }

  private:
    static constexpr int kTintAlpha = 56;
};

} // namespace

void LightTabsUnderMouse(QTabWidget& pages) {
    QTabBar* bar = pages.tabBar();
    bar->setAttribute(Qt::WA_Hover);
    auto* style = new THoverTabStyle;
    style->setParent(bar); // a widget does not own its style
    bar->setStyle(style);
}

} // namespace tallymere
