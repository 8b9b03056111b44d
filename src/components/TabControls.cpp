/*
 * Computes a tab strip's geometry as plain data (texts, lines and right edges) from options and
 * text-width callbacks, then paints it in a tabbed label. The label recomputes the layout at each
 * paint and keeps it, so mouse presses and moves are hit-tested against the last painted geometry.
 * The tab panel pairs such a label with child pages. It registers a page when the page gets the
 * panel as parent and drops it when the child is removed. It keeps the strip's tabs and its own
 * index in step with its page list and shows only the active page beside the strip.
 */
#include "components/TabControls.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "foundation/QStringConv.h"
#include "foundation/widgets/ColorTextUtilsQt.h"

// ---- the strip's geometry ----

TTabStripLayout LayoutTabStrip(const TTabStripOptions& AOptions, int32_t AWidth, int32_t AHeight,
                               int32_t ATextHeight, const std::string& ACaption,
                               const TStrArray& ATabs, int32_t ATabIndex,
                               const TTextWidthFunc& ARegularWidth,
                               const TTextWidthFunc& ABoldWidth) {
  TTabStripLayout out;
  const int32_t spacing = AOptions.TabSpacing;
  const int32_t fixed = AOptions.FixedTabWidth;
  const int32_t bottom = AHeight - 1;
  // x walks left to right, starting at TabStartPosition and moving past the caption and then each
  // tab; y centres the text vertically.
  int32_t x = AOptions.TabStartPosition;
  const int32_t y = (AHeight - ATextHeight) / 2;
  out.FirstTabLeft = x;
  if (!ACaption.empty()) {
    out.Texts.push_back({ACaption, x, y, true});
    x += ABoldWidth(ACaption) + spacing;
    // FirstTabLeft is the caption's right end, so a click in the caption's trailing spacing
    // already hits tab 0. Example: caption width 40 with spacing 15 gives x = 55 and FirstTabLeft
    // = 40.
    out.FirstTabLeft = x - spacing;
  }
  if (AOptions.DrawTabRects && x > 0) out.Lines.push_back({0, bottom, x, bottom});
  const int32_t count = static_cast<int32_t>(ATabs.size());
  for (int32_t i = 0; i < count; ++i) {
    const std::string& s = ATabs[static_cast<size_t>(i)];
    const int32_t w = ARegularWidth(s);
    const int32_t left = x;
    // With free width, spacing goes before every tab but the first, which gets it only with
    // TabSpacingSidewards. With fixed width the text is centred in slot i x fixed, counted from
    // the strip's left edge: fixed 80, text 50 and i = 1 give x = 95.
    if (fixed < 1) {
      if (i > 0 || AOptions.TabSpacingSidewards) x += spacing;
    } else {
      x = i * fixed + (fixed - w) / 2;
    }
    if (i == ATabIndex && AOptions.TabSelectedBold) {
      // The bold text stays centred on where the regular one would stand.
      out.Texts.push_back({s, std::max(0, x - (ABoldWidth(s) - w) / 2), y, true});
    } else {
      out.Texts.push_back({s, x, y, false});
    }
    // The right edge includes the trailing spacing, so each free-width tab owns the spacing on
    // both sides of its text. A fixed tab ends at its slot boundary.
    x = fixed < 1 ? x + w + spacing : (i + 1) * fixed;
    // A separator stands at each right edge except the last, unless outlines are on; with outlines
    // the first tab also gets a left edge.
    if (AOptions.DrawTabBorders && (AOptions.DrawTabRects || i < count - 1)) {
      out.Lines.push_back({x, 0, x, AHeight});
      if (AOptions.DrawTabRects && i == 0) out.Lines.push_back({left, 0, left, AHeight});
    }
    if (AOptions.DrawTabRects) {
      out.Lines.push_back({left, 0, x, 0});
      // The selected tab has no bottom line, so it looks open towards the page.
      if (i != ATabIndex) out.Lines.push_back({left, bottom, x, bottom});
    }
    out.TabRights.push_back(x);
    out.LastTabRight = x;
  }
  // The base line runs on from the last tab to the strip's full width.
  if (AOptions.DrawTabRects) out.Lines.push_back({x, bottom, AWidth, bottom});
  return out;
}

// TabRights is ascending, so the first edge beyond AX names the tab.
int32_t TabAtX(const TIntArray& ATabRights, int32_t AFirstTabLeft, int32_t AX) {
  if (AX < AFirstTabLeft) return -1;
  for (size_t i = 0; i < ATabRights.size(); ++i)
    if (AX < ATabRights[i]) return static_cast<int32_t>(i);
  return -1;
}

int32_t TabStripPreferredWidth(const TTabStripOptions& AOptions, const TStrArray& ATabs,
                               const TTextWidthFunc& ARegularWidth) {
  const int32_t count = static_cast<int32_t>(ATabs.size());
  // Example with free width: tabs of 40, 50 and 60, spacing 15 and no sidewards spacing give 150 +
  // 5 x 15 = 225 plus the start, the same as LayoutTabStrip's last right edge.
  if (AOptions.FixedTabWidth >= 1) return count * AOptions.FixedTabWidth + AOptions.TabStartPosition;
  int32_t width = AOptions.TabStartPosition;
  if (count == 0) return width;
  for (const std::string& s : ATabs) width += ARegularWidth(s);
  // As painted: spacing on both sides of every tab but before the first one,
  // unless that one gets it too.
  return width + (2 * count - (AOptions.TabSpacingSidewards ? 0 : 1)) * AOptions.TabSpacing;
}

// ---- tabbed label ----

namespace {

// The font is taken by value, so the caller's font stays regular.
QFont Bolded(QFont AFont) {
  AFont.setBold(true);
  return AFont;
}

QColor SystemOrOwnColor(TColor AColor, const QPalette& APalette) {
  // Only clBtnShadow maps to the palette; any other value goes through ColorToQColor.
  return AColor == clBtnShadow ? APalette.color(QPalette::Dark) : ColorToQColor(AColor);
}

// The program's lines leave out their end point; Qt's include it.
void DrawLineWithoutEnd(QPainter& APainter, const TTabStripLine& ALine, const QColor& AColor) {
  // Axis-aligned lines become one-pixel rectangles from the start up to the end, in either
  // direction: X1 10 and X2 4 fill x 5 to 10. A diagonal line is only pulled back one pixel in x.
  const int32_t dx = ALine.X2 - ALine.X1, dy = ALine.Y2 - ALine.Y1;
  if (dx == 0 && dy == 0) return;
  if (dy == 0) {
    APainter.fillRect(dx > 0 ? ALine.X1 : ALine.X2 + 1, ALine.Y1, std::abs(dx), 1, AColor);
  } else if (dx == 0) {
    APainter.fillRect(ALine.X1, dy > 0 ? ALine.Y1 : ALine.Y2 + 1, 1, std::abs(dy), AColor);
  } else {
    APainter.setPen(AColor);
    APainter.drawLine(ALine.X1, ALine.Y1, ALine.X2 - (dx > 0 ? 1 : -1), ALine.Y2);
  }
}

}  // namespace

TTabbedLabel::TTabbedLabel(QWidget* AParent) : QWidget(AParent) {
  resize(250, 25);
  setCursor(Qt::PointingHandCursor);
  // Mouse tracking delivers moves without a pressed button, which mouseMoveEvent needs for the
  // cursor.
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

template <typename T>
void TTabbedLabel::SetOption(T& AField, T AValue, bool AResize) {
  // An unchanged value does nothing; AResize also calls updateGeometry so layouts ask for sizeHint
  // again.
  if (AField == AValue) return;
  AField = AValue;
  if (AResize) updateGeometry();
  update();
}

void TTabbedLabel::SetCaption(const std::string& AValue) { SetOption(FCaption, AValue, false); }
void TTabbedLabel::SetTabIndex(int32_t AValue) { SetOption(FTabIndex, AValue, false); }
void TTabbedLabel::SetTabSelectedBold(bool AValue) {
  SetOption(FOptions.TabSelectedBold, AValue, false);
}
void TTabbedLabel::SetFixedTabWidth(int32_t AValue) { SetOption(FOptions.FixedTabWidth, AValue, true); }
void TTabbedLabel::SetTabSpacing(int32_t AValue) { SetOption(FOptions.TabSpacing, AValue, true); }
void TTabbedLabel::SetTabSpacingSidewards(bool AValue) {
  SetOption(FOptions.TabSpacingSidewards, AValue, true);
}
void TTabbedLabel::SetTabStartPosition(int32_t AValue) {
  SetOption(FOptions.TabStartPosition, AValue, false);
}
void TTabbedLabel::SetDrawTabBorders(bool AValue) { SetOption(FOptions.DrawTabBorders, AValue, false); }
void TTabbedLabel::SetDrawTabRects(bool AValue) { SetOption(FOptions.DrawTabRects, AValue, false); }
void TTabbedLabel::SetTabBorderColor(TColor AValue) { SetOption(FTabBorderColor, AValue, false); }
void TTabbedLabel::SetTabAlignment(TAlignment AValue) { SetOption(FTabAlignment, AValue, false); }

void TTabbedLabel::SetTabs(const TStrArray& AValue) {
  if (AValue == FTabs) return;
  FTabs = AValue;
  // A non-empty list always selects tab 0, even when the old index still fits; an empty list keeps
  // the old index.
  if (!FTabs.empty()) FTabIndex = 0;
  updateGeometry();
  update();
}

void TTabbedLabel::AppendTab(const std::string& AText) {
  FTabs.push_back(AText);
  updateGeometry();
  update();
}

void TTabbedLabel::DeleteTab(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= TabCount()) return;
  FTabs.erase(FTabs.begin() + AIndex);
  // The selection stays on the same tab: deleting tab 1 while tab 3 is selected makes it 2.
  if (AIndex < FTabIndex)
    --FTabIndex;
  else if (AIndex == FTabIndex)
    FTabIndex = -1;
  updateGeometry();
  update();
}

void TTabbedLabel::SetTabText(int32_t AIndex, const std::string& AText) {
  // A negative index, such as IndexOfTab's -1 for a page it does not know, is ignored.
  if (AIndex < 0) return;
  if (static_cast<size_t>(AIndex) >= FTabs.size()) FTabs.resize(static_cast<size_t>(AIndex) + 1);
  FTabs[static_cast<size_t>(AIndex)] = AText;
}

TTabStripLayout TTabbedLabel::Layout() const {
  return LayoutTabStrip(FOptions, width(), height(), QFontMetrics(font()).height(), FCaption, FTabs,
                        FTabIndex, TextWidthFunc(QFontMetrics(font())),
                        TextWidthFunc(QFontMetrics(Bolded(font()))));
}

QSize TTabbedLabel::sizeHint() const {
  // The height is 1.5 font heights: a 16-pixel font gives 24.
  return QSize(TabStripPreferredWidth(FOptions, FTabs, TextWidthFunc(QFontMetrics(font()))),
               QFontMetrics(font()).height() * 3 / 2);
}

void TTabbedLabel::paintEvent(QPaintEvent*) {
  const int32_t lastRight = FLayout.LastTabRight;
  FLayout = Layout();
  // Without tabs the layout's LastTabRight is its default of 250, so the previous value is kept
  // for mouseMoveEvent.
  if (FTabs.empty()) FLayout.LastTabRight = lastRight;  // only a painted tab moves it
  // This cursor is reset at each paint; mouse moves then set it by position.
  setCursor(FTabs.size() >= 2 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  for (const TTabStripText& t : FLayout.Texts) {
    const QFont f = t.Bold ? Bolded(font()) : font();
    painter.setFont(f);
    // Y is the text's top, so the baseline is Y plus the ascent.
    painter.drawText(QPoint(t.X, t.Y + QFontMetrics(f).ascent()), ToQString(t.Text));
  }
  const QColor lineColor = SystemOrOwnColor(FTabBorderColor, palette());
  for (const TTabStripLine& line : FLayout.Lines) DrawLineWithoutEnd(painter, line, lineColor);
}

void TTabbedLabel::mousePressEvent(QMouseEvent* AEvent) {
  QWidget::mousePressEvent(AEvent);
  // Before the first paint TabRights is empty, so no click hits a tab.
  const int32_t i = TabAtX(FLayout.TabRights, FLayout.FirstTabLeft, AEvent->position().toPoint().x());
  if (i < 0) return;
  // The handler still sees the old selection and runs even for the tab already selected. The tab
  // panel's handler reaches SetTabIndex first, so FTabIndex gets the same value again.
  if (OnTabClick) OnTabClick(this, i);
  FTabIndex = i;
  update();
}

void TTabbedLabel::mouseMoveEvent(QMouseEvent* AEvent) {
  QWidget::mouseMoveEvent(AEvent);
  const int x = AEvent->position().toPoint().x();
  // Both ends are excluded here, while TabAtX counts FirstTabLeft as inside tab 0.
  setCursor(FLayout.FirstTabLeft < x && x < FLayout.LastTabRight ? Qt::PointingHandCursor
                                                                 : Qt::ArrowCursor);
}

// ---- tab panel ----

namespace {

// A page shown while Qt gives it its parent gets the hidden mark it had before
// set back afterwards, while it stays visible; hiding it must not stop at that
// mark.
void HidePage(QWidget* APage) {
  APage->setAttribute(Qt::WA_WState_Hidden, false);
  APage->hide();
}

}  // namespace

TTabPanelTab::TTabPanelTab(QWidget* AParent) : QWidget(AParent) {
  // Without a parent it is hidden until shown anyway; an explicit hide would
  // come back after a later setParent and undo the panel's showing the page.
  if (!AParent) return;
  hide();
  // Created on a panel: no parent change follows, so it joins here.
  if (TTabPanel* panel = Panel()) panel->AttachPage(this);
}

TTabPanel* TTabPanelTab::Panel() const {
  return qobject_cast<TTabPanel*>(parentWidget());
}

int32_t TTabPanelTab::Index() const {
  const TTabPanel* panel = Panel();
  // A linear search of the panel's page list.
  return panel ? panel->IndexOfTab(this) : -1;
}

void TTabPanelTab::SetCaption(const std::string& AValue) {
  if (AValue == FCaption) return;
  FCaption = AValue;
  // The strip's text changes only while the parent is a tab panel.
  if (TTabPanel* panel = Panel()) panel->PageCaptionChanged(this);
}

bool TTabPanelTab::event(QEvent* AEvent) {
  const bool result = QWidget::event(AEvent);
  // This runs after QWidget's handling so parentWidget already names the new parent. AttachPage
  // skips a known page, so attaching in the constructor and again on ParentChange adds it only
  // once.
  if (AEvent->type() == QEvent::ParentChange)
    if (TTabPanel* panel = Panel()) panel->AttachPage(this);
  return result;
}

TTabPanel::TTabPanel(QWidget* AParent) : QWidget(AParent), FStrip(new TTabbedLabel(this)) {
  // A click on a strip tab switches the page.
  FStrip->OnTabClick = [this](TTabbedLabel*, int32_t ATab) { SetTabIndex(ATab); };
  setGeometry(0, 0, 300, 150);
}

TTabPanel::~TTabPanel() {
  // The pages go with the panel's children; nothing is to be forgotten one by one.
  FDestroying = true;
  FPages.clear();
}

TTabPanelTab* TTabPanel::AddTab(const std::string& ACaption) {
  auto* page = new TTabPanelTab;
  // The caption is set before the parent, so AttachPage appends the tab with its text; the number
  // is the count before adding, plus one.
  page->SetCaption(ACaption.empty() ? "Tab" + std::to_string(TabCount() + 1) : ACaption);
  page->setParent(this);  // attaches it
  // Qt sets the page's old hidden mark back after the parent change.
  if (page == GetActiveTab()) page->show();
  update();
  return page;
}

void TTabPanel::AttachPage(TTabPanelTab* APage) {
  // This guard keeps a page from being registered twice.
  if (IndexOfTab(APage) >= 0) return;
  // Joining pages start hidden.
  HidePage(APage);
  FPages.push_back(APage);
  FStrip->AppendTab(APage->Caption());
  // Whenever nothing is selected, the joining page becomes active: it is placed and shown, and
  // OnTabChange fires.
  if (FTabIndex == -1) SetTabIndex(TabCount() - 1);
}

void TTabPanel::ForgetPage(const QObject* APage) {
  // Compared by address only: a page that is being destroyed is no widget any more.
  const auto it = std::find(FPages.begin(), FPages.end(), APage);
  if (it == FPages.end()) return;
  const auto index = static_cast<int32_t>(it - FPages.begin());
  FPages.erase(it);
  // The strip's tabs match FPages index for index, so the same index is removed there.
  FStrip->DeleteTab(index);
  // Removing the active page leaves none selected and shows no other page.
  if (index < FTabIndex)
    --FTabIndex;
  else if (index == FTabIndex)
    FTabIndex = -1;
  update();
}

void TTabPanel::childEvent(QChildEvent* AEvent) {
  QWidget::childEvent(AEvent);
  // Every child removal is checked, the strip included; ForgetPage ignores objects that are not in
  // FPages.
  if (AEvent->type() == QEvent::ChildRemoved && !FDestroying) ForgetPage(AEvent->child());
}

void TTabPanel::PageCaptionChanged(TTabPanelTab* APage) {
  FStrip->SetTabText(IndexOfTab(APage), APage->Caption());
  FStrip->update();
  update();
}

void TTabPanel::SetTabIndex(int32_t AValue) {
  if (AValue == FTabIndex || AValue < -1 || AValue >= TabCount()) return;
  // The old page is hidden before FTabIndex changes, since GetActiveTab reads it.
  if (TTabPanelTab* current = GetActiveTab()) HidePage(current);
  FTabIndex = AValue;
  if (AValue == -1) return;  // the strip keeps its marked tab; no event
  // PlaceChildren sizes the active page, so FTabIndex must already be set.
  PlaceChildren();
  FPages[static_cast<size_t>(AValue)]->show();
  // This goes through the strip's SetTabIndex, not a click, so OnTabClick does not fire again.
  FStrip->SetTabIndex(AValue);
  if (OnTabChange) OnTabChange(this, AValue);
}

TTabPanelTab* TTabPanel::GetTab(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < TabCount() ? FPages[static_cast<size_t>(AIndex)] : nullptr;
}

int32_t TTabPanel::IndexOfTab(const QWidget* APage) const {
  const auto it = std::find(FPages.begin(), FPages.end(), APage);
  return it == FPages.end() ? -1 : static_cast<int32_t>(it - FPages.begin());
}

void TTabPanel::ShowControl(QWidget* AControl) {
  // Only a page itself is found; any other widget gives -1 and changes nothing.
  const int32_t index = IndexOfTab(AControl);
  if (index >= 0 && index != FTabIndex) SetTabIndex(index);
}

void TTabPanel::PlaceChildren() {
  const int stripHeight = FStrip->sizeHint().height();
  // Only tpBottom moves the strip; tpLeft and tpRight are placed like tpTop.
  const bool bottom = FTabsPosition == tpBottom;
  FStrip->setGeometry(0, bottom ? height() - stripHeight : 0, width(), stripHeight);
  if (TTabPanelTab* page = GetActiveTab())
    page->setGeometry(0, bottom ? 0 : stripHeight, width(), std::max(0, height() - stripHeight));
}

void TTabPanel::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  PlaceChildren();
}

void TTabPanel::SetTabsPosition(TTabPosition AValue) {
  if (AValue == FTabsPosition) return;
  FTabsPosition = AValue;
  PlaceChildren();
}

// These setters forward to the strip, which repaints and updates its own geometry as needed.
void TTabPanel::SetCaption(const std::string& AValue) { FStrip->SetCaption(AValue); }
void TTabPanel::SetTabsDrawBorders(bool AValue) { FStrip->SetDrawTabBorders(AValue); }
void TTabPanel::SetTabsDrawRects(bool AValue) { FStrip->SetDrawTabRects(AValue); }
void TTabPanel::SetTabsSpacing(int32_t AValue) { FStrip->SetTabSpacing(AValue); }
void TTabPanel::SetTabsSpacingSidewards(bool AValue) { FStrip->SetTabSpacingSidewards(AValue); }
void TTabPanel::SetTabsStartPosition(int32_t AValue) { FStrip->SetTabStartPosition(AValue); }
void TTabPanel::SetTabsBorderColor(TColor AValue) { FStrip->SetTabBorderColor(AValue); }
void TTabPanel::SetTabsAlignment(TAlignment AValue) { FStrip->SetTabAlignment(AValue); }
