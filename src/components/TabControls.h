// Tab controls: the tabbed label (a painted strip of text tabs with a bold
// caption, separators and outlines) and the tab panel that pairs such a strip
// with pages, showing the page of the selected tab.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ColorTextUtils.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmTypes.h"

// The system colour "button shadow"; painted with the palette's dark role.
inline constexpr TColor clBtnShadow = 0x80000010;

// ---- the strip's geometry, without a screen ----

struct TTabStripOptions {
  int32_t FixedTabWidth = 0;  // 0 or less: each tab as wide as its text
  int32_t TabSpacing = 15;
  bool TabSpacingSidewards = false;
  int32_t TabStartPosition = 0;
  bool DrawTabBorders = true;
  bool DrawTabRects = false;
  bool TabSelectedBold = true;
};

struct TTabStripText {
  std::string Text;
  int32_t X = 0;
  int32_t Y = 0;
  bool Bold = false;
};

// A line from (X1, Y1) to (X2, Y2), the end point left out.
struct TTabStripLine {
  int32_t X1, Y1, X2, Y2;
  bool operator==(const TTabStripLine&) const = default;
};

struct TTabStripLayout {
  std::vector<TTabStripText> Texts;  // the caption first when there is one
  std::vector<TTabStripLine> Lines;
  TIntArray TabRights;  // right edge of each tab
  int32_t FirstTabLeft = 0;
  int32_t LastTabRight = 250;
};

// Where a strip of AWidth x AHeight draws its caption, tabs and lines;
// ATextHeight is the height of "Wg", ABoldWidth measures bold text.
TTabStripLayout LayoutTabStrip(const TTabStripOptions& AOptions, int32_t AWidth, int32_t AHeight,
                               int32_t ATextHeight, const std::string& ACaption,
                               const TStrArray& ATabs, int32_t ATabIndex,
                               const TTextWidthFunc& ARegularWidth,
                               const TTextWidthFunc& ABoldWidth);

// The tab under x: -1 left of AFirstTabLeft or at or beyond the last right edge.
int32_t TabAtX(const TIntArray& ATabRights, int32_t AFirstTabLeft, int32_t AX);

// The preferred width of a strip: the painted tabs' extent (the caption is not
// counted), or count x FixedTabWidth with fixed tabs, from TabStartPosition.
int32_t TabStripPreferredWidth(const TTabStripOptions& AOptions, const TStrArray& ATabs,
                               const TTextWidthFunc& ARegularWidth);

// ---- widgets ----

class TTabbedLabel : public QWidget {
  Q_OBJECT

 public:
  explicit TTabbedLabel(QWidget* AParent = nullptr);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& AValue);
  const TStrArray& Tabs() const { return FTabs; }
  // Copies the tabs; with at least one, tab 0 is selected (no click event).
  void SetTabs(const TStrArray& AValue);
  // A new last tab; the selection stays.
  void AppendTab(const std::string& AText);
  // Removes a tab; a selection after it moves along, the selected one leaves none.
  void DeleteTab(int32_t AIndex);
  // Appends empty tabs until tab AIndex exists, then sets its text; no repaint.
  void SetTabText(int32_t AIndex, const std::string& AText);
  int32_t TabCount() const { return static_cast<int32_t>(FTabs.size()); }

  // Any value is kept; one that names no tab selects none.
  int32_t TabIndex() const { return FTabIndex; }
  void SetTabIndex(int32_t AValue);

  const TTabStripOptions& Options() const { return FOptions; }
  void SetTabSelectedBold(bool AValue);
  void SetFixedTabWidth(int32_t AValue);
  void SetTabSpacing(int32_t AValue);
  void SetTabSpacingSidewards(bool AValue);
  void SetTabStartPosition(int32_t AValue);
  void SetDrawTabBorders(bool AValue);
  void SetDrawTabRects(bool AValue);
  TColor TabBorderColor() const { return FTabBorderColor; }
  void SetTabBorderColor(TColor AValue);
  // Kept only: the painting does not depend on it.
  TAlignment TabAlignment() const { return FTabAlignment; }
  void SetTabAlignment(TAlignment AValue);

  // Filled by every painting.
  const TIntArray& TabRights() const { return FLayout.TabRights; }
  int32_t FirstTabLeft() const { return FLayout.FirstTabLeft; }
  int32_t LastTabRight() const { return FLayout.LastTabRight; }
  // The geometry the next painting uses.
  TTabStripLayout Layout() const;

  // Before the clicked tab is marked.
  std::function<void(TTabbedLabel* Sender, int32_t ATab)> OnTabClick;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;

 private:
  template <typename T>
  void SetOption(T& AField, T AValue, bool AResize);

  std::string FCaption;
  TStrArray FTabs;
  int32_t FTabIndex = -1;
  TTabStripOptions FOptions;
  TColor FTabBorderColor = clBtnShadow;
  TAlignment FTabAlignment = taLeftJustify;
  TTabStripLayout FLayout;
};

class TTabPanel;

// One page of a tab panel; its caption is the text of its tab.
class TTabPanelTab : public QWidget {
  Q_OBJECT

 public:
  explicit TTabPanelTab(QWidget* AParent = nullptr);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& AValue);
  // The position in the tab panel that is its parent, else -1.
  int32_t Index() const;
  std::string StrID;  // free for the program's use

 protected:
  bool event(QEvent* AEvent) override;

 private:
  TTabPanel* Panel() const;

  std::string FCaption;
};

enum TTabPosition : int32_t { tpTop, tpBottom, tpLeft, tpRight };

class TTabPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TTabPanel(QWidget* AParent = nullptr);
  ~TTabPanel() override;

  // A new page with the panel as parent; an empty caption becomes "Tab" and
  // the page's number. The first page added becomes the active one.
  TTabPanelTab* AddTab(const std::string& ACaption);
  int32_t TabCount() const { return static_cast<int32_t>(FPages.size()); }
  int32_t TabIndex() const { return FTabIndex; }
  // Hides the active page and shows the one at AValue; -1 shows none (without
  // an event); values outside -1 to TabCount - 1 change nothing.
  void SetTabIndex(int32_t AValue);
  TTabPanelTab* GetTab(int32_t AIndex) const;
  TTabPanelTab* GetActiveTab() const { return GetTab(FTabIndex); }
  int32_t IndexOfTab(const QWidget* APage) const;
  // Switches to the page so that it can be seen.
  void ShowControl(QWidget* AControl);

  TTabbedLabel* Strip() const { return FStrip; }
  TTabPosition TabsPosition() const { return FTabsPosition; }
  void SetTabsPosition(TTabPosition AValue);
  void SetCaption(const std::string& AValue);
  void SetTabsDrawBorders(bool AValue);
  void SetTabsDrawRects(bool AValue);
  void SetTabsSpacing(int32_t AValue);
  void SetTabsSpacingSidewards(bool AValue);
  void SetTabsStartPosition(int32_t AValue);
  void SetTabsBorderColor(TColor AValue);
  void SetTabsAlignment(TAlignment AValue);

  std::function<void(TTabPanel* Sender, int32_t ANewOpenTabIndex)> OnTabChange;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;
  void childEvent(QChildEvent* AEvent) override;

 private:
  friend class TTabPanelTab;
  void AttachPage(TTabPanelTab* APage);
  void ForgetPage(const QObject* APage);
  void PageCaptionChanged(TTabPanelTab* APage);
  void PlaceChildren();

  TTabbedLabel* FStrip;
  std::vector<TTabPanelTab*> FPages;  // in the order they joined; children, not owned here
  int32_t FTabIndex = -1;
  TTabPosition FTabsPosition = tpTop;
  bool FDestroying = false;
};
