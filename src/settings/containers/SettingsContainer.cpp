#include "settings/containers/SettingsContainer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <QPointer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "components/AdvancedComboBox.h"
#include "components/ButtonsAndEdits.h"
#include "components/CollapsiblePanels.h"
#include "components/DateTimeEdit.h"
#include "components/EditsWithButton.h"
#include "components/ExpandablePanel.h"
#include "components/HTMLPanel.h"
#include "components/IDComboBoxes.h"
#include "components/Labels.h"
#include "components/ImageCheckBox.h"
#include "components/Panels.h"
#include "components/VirtualListBox.h"
#include "components/VirtualListView.h"
#include "components/VocabularyComboBoxes.h"
#include "components/WrappingButtons.h"
#include "components/LayoutHelpers.h"
#include "foundation/KelmDocINI.h"
#include "foundation/KelmFileFinderObjects.h"
#include "foundation/KelmTextFiles.h"
#include "settings/ProgCommandLine.h"
#include "foundation/widgets/LibraryDialogs.h"
#include "settings/actionlists/ActionListFiles.h"
#include "settings/actionlists/widgets/ActionListViewRows.h"
#include "settings/actionlists/widgets/SettingsContainerActionListDialogsSpr.h"
#include "settings/containers/SettingsContainerActionLists.h"
#include "settings/containers/SettingsContainerDialogs.h"
#include "foundation/widgets/ColorTextUtilsQt.h"

namespace {

QString Q(const std::string& AText) {
  return QString::fromStdString(AText);
}
std::string S(const QString& AText) {
  return AText.toStdString();
}

constexpr const char* kRowProperty = "Tag";

int32_t RowOf(const QObject* AControl) {
  const QVariant tag = AControl ? AControl->property(kRowProperty) : QVariant();
  return tag.isValid() ? tag.toInt() : -1;
}

// Option switches are on exactly when their number is 1; a short list leaves the rest off.
bool Flag(const TIntArray& AOptions, size_t AIndex) {
  return AIndex < AOptions.size() && AOptions[AIndex] == 1;
}

}  // namespace

// ---- Tabs

TSettingsContainerTab::TSettingsContainerTab(TSettingsContainer* AContainer, int32_t AIndex)
    : QWidget(nullptr), FContainer(AContainer), FIndex(AIndex) {
  const TSettingsContainerTabRec& rec = AContainer->Tabs()[AIndex];
  setObjectName(QStringLiteral("tab%1").arg(AIndex));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 1);
  column->setSpacing(0);

  FHeaderRow = new TRawPanel(this);
  auto* header = new QHBoxLayout(FHeaderRow);
  header->setContentsMargins(4, 3, 4, 3);
  header->setSpacing(6);
  if (rec.TabType == scTabTypeCheckBox) {
    auto* check = new QCheckBox(FHeaderRow);
    check->setObjectName("cb_tab");
    QObject::connect(check, &QCheckBox::clicked,
                     [this](bool AChecked) { FContainer->HeaderCheckClicked(FIndex, AChecked); });
    FHeaderControl = check;
  } else {
    auto* label = new QLabel(FHeaderRow);
    label->setObjectName("la_tab");
    label->setTextFormat(Qt::PlainText);
    if (rec.TabType == scTabTypeHeader) {
      QFont bold = label->font();
      bold.setBold(true);
      label->setFont(bold);
    }
    FHeaderControl = label;
  }
  if (AContainer->ShowOptionButtons) {
    header->addWidget(FHeaderControl, 1);
    auto* options = new TPaddingButton(FHeaderRow);
    options->setObjectName("bt_options");
    options->setText(Q(AContainer->StrCaptionOptionButtons()));
    QObject::connect(options, &QPushButton::clicked, [this] { FContainer->ToggleClicked(FIndex); });
    header->addWidget(options);
    FToggleControl = options;
  } else {
    auto* arrow = new TImageCheckBox(FHeaderRow);
    arrow->setObjectName("ic_tab");
    arrow->OnChange = [this](TImageCheckBox* ASender) {
      // Only the user's click differs from the record.
      if (ASender->Checked() != FContainer->Tabs()[FIndex].Open) FContainer->ToggleClicked(FIndex);
    };
    header->addWidget(arrow);
    header->addWidget(FHeaderControl, 1);
    FToggleControl = arrow;
  }
  FHeaderRow->OnClick = [this](TRawPanel*) { FContainer->ToggleClicked(FIndex); };
  column->addWidget(FHeaderRow);

  FContent = new QWidget(this);
  FContent->setObjectName("content");
  FContent->setAutoFillBackground(true);
  QPalette palette = FContent->palette();
  palette.setColor(QPalette::Window, ColorToQColor(AContainer->ColorTabContentBackground));
  FContent->setPalette(palette);
  FContentLayout = new QVBoxLayout(FContent);
  FContentLayout->setContentsMargins(0, 0, 0, 0);
  FContentLayout->setSpacing(0);
  column->addWidget(FContent);
  ShowCaption();
  ShowActive();
  ShowOpen();
}

void TSettingsContainerTab::ShowOpen() {
  const bool open = FContainer->Tabs()[FIndex].Open;
  FContent->setVisible(open);
  if (auto* arrow = qobject_cast<TImageCheckBox*>(FToggleControl)) arrow->SetChecked(open);
}

void TSettingsContainerTab::ShowActive() {
  if (auto* check = qobject_cast<QCheckBox*>(FHeaderControl))
    check->setChecked(FContainer->Tabs()[FIndex].Active);
}

void TSettingsContainerTab::ShowCaption() {
  const QString caption = Q(FContainer->Tabs()[FIndex].Caption);
  if (auto* check = qobject_cast<QCheckBox*>(FHeaderControl)) {
    // A caption's "&" is text, not an accelerator.
    check->setText(QString(caption).replace('&', QStringLiteral("&&")));
  } else if (auto* label = qobject_cast<QLabel*>(FHeaderControl)) {
    label->setText(caption);
  }
}

// ---- The container

TSettingsContainer::TSettingsContainer(QWidget* AParent) : QWidget(AParent) {
  resize(150, 300);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FScrollBox = new QScrollArea(this);
  FScrollBox->setObjectName("ScrollBox");
  FScrollBox->setFrameShape(QFrame::NoFrame);
  FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FScrollBox->setWidgetResizable(true);
  FScrollBox->verticalScrollBar()->setTracking(true);
  FStack = new QWidget();
  FStackLayout = new QVBoxLayout(FStack);
  FStackLayout->setContentsMargins(0, 0, 0, 0);
  FStackLayout->setSpacing(0);
  FStackLayout->addStretch(1);
  FScrollBox->setWidget(FStack);
  layout->addWidget(FScrollBox);
}

TSettingsContainer::~TSettingsContainer() {
  // The controls go with the widgets; the records must not point at them.
  for (int32_t i = 0; i < RowCount(); ++i) Row(i)->Control = Row(i)->CaptionLabel = nullptr;
}

void TSettingsContainer::SetStrCaptionOptionButtons(const std::string& AValue) {
  if (AValue == FStrCaptionOptionButtons) return;
  FStrCaptionOptionButtons = AValue;
  for (TSettingsContainerTab* tab : FTabControls)
    if (auto* button = qobject_cast<TPaddingButton*>(tab->ToggleControl()))
      button->setText(Q(AValue));
}

void TSettingsContainer::SetMenuItem(QAction* AValue) {
  if (FMenuItem) QObject::disconnect(FMenuItem, nullptr, this, nullptr);
  FMenuItem = AValue;
  if (!FMenuItem) return;
  FMenuItem->setCheckable(true);
  QObject::connect(FMenuItem, &QAction::triggered, this,
                   [this] { FMenuItem->setChecked(ToggleTabsFromMenu()); });
}

TSettingsContainerTab* TSettingsContainer::TabControl(int32_t ATabID) const {
  return ATabID >= 0 && ATabID < static_cast<int32_t>(FTabControls.size()) ? FTabControls[ATabID]
                                                                            : nullptr;
}

QWidget* TSettingsContainer::GetControl(int32_t AControlID) const {
  const auto& rows = Rows();
  return AControlID >= 0 && AControlID < RowCount() ? rows[AControlID].Control : nullptr;
}

void TSettingsContainer::EnsureTabControls() {
  while (static_cast<int32_t>(FTabControls.size()) < TabCount()) {
    auto* tab = new TSettingsContainerTab(this, static_cast<int32_t>(FTabControls.size()));
    FStackLayout->insertWidget(FStackLayout->count() - 1, tab);
    FTabControls.push_back(tab);
  }
}

void TSettingsContainer::TabOpenChanged(int32_t ATabID) {
  if (TSettingsContainerTab* tab = TabControl(ATabID)) tab->ShowOpen();
  if (FMenuItem) FMenuItem->setChecked(AnyTabOpen());
}

void TSettingsContainer::TabActiveChanged(int32_t ATabID) {
  if (TSettingsContainerTab* tab = TabControl(ATabID)) tab->ShowActive();
}

void TSettingsContainer::TabCaptionChanged(int32_t ATabID) {
  if (TSettingsContainerTab* tab = TabControl(ATabID)) tab->ShowCaption();
}

void TSettingsContainer::HeaderCheckClicked(int32_t ATabID, bool AChecked) {
  SetTabActive(ATabID, AChecked);
  if (AChecked && OpenWithCheckBox) SetTabOpen(ATabID, true);
  UpdateGroupCaptions();
  if (OnTabActivationChange) OnTabActivationChange(ATabID, AChecked);
}

void TSettingsContainer::ToggleClicked(int32_t ATabID) {
  if (const TSettingsContainerTabRec* tab = Tab(ATabID)) SetTabOpen(ATabID, !tab->Open);
}

int32_t TSettingsContainer::ScreenDpi() const {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  return screen ? static_cast<int32_t>(screen->logicalDotsPerInch()) : 96;
}

void TSettingsContainer::WheelScroll(int32_t AWheelDelta) {
  QScrollBar* bar = FScrollBox->verticalScrollBar();
  bar->setValue(WheelScrollPosition(bar->value(), AWheelDelta));
}

QHBoxLayout* TSettingsContainer::Place(int32_t AIndex, QVBoxLayout* AStack, QWidget* AControl,
                                       int32_t ALeft, int32_t ATop, int32_t ABottom) {
  auto* box = new QHBoxLayout();
  box->setContentsMargins(ALeft, ATop, 8, ABottom);
  box->setSpacing(0);
  box->addWidget(AControl);
  AStack->addLayout(box);
  FRowBoxes[AIndex] = box;
  FLast = AIndex;
  return box;
}

void TSettingsContainer::TakeWheel(QWidget* AControl) {
  AControl->installEventFilter(this);
}

bool TSettingsContainer::eventFilter(QObject* AObject, QEvent* AEvent) {
  if (AEvent->type() == QEvent::Wheel) {
    WheelScroll(static_cast<QWheelEvent*>(AEvent)->angleDelta().y());
    return true;
  }
  return QWidget::eventFilter(AObject, AEvent);
}

// ---- Building

QLabel* TSettingsContainer::MakeCaptionLabel(int32_t AIndex, QWidget* AParent) {
  auto* label = new QLabel(Q(Rows()[AIndex].Caption), AParent);
  label->setObjectName(QStringLiteral("la%1").arg(AIndex));
  label->setProperty(kRowProperty, AIndex);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  TakeWheel(label);
  return label;
}

void TSettingsContainer::BuildControls() {
  if (Built()) return;
  EnsureTabControls();
  const int32_t indent = GetTextWidthForFont(font(), "ww") - 2;
  FLast = -1;
  FRowBoxes.assign(RowCount(), nullptr);
  auto endTab = [&] {
    if (FLast < 0) return;
    if (QHBoxLayout* box = FRowBoxes[FLast]) {
      QMargins m = box->contentsMargins();
      const uint32_t kind = Rows()[FLast].Kind;
      m.setBottom(kind == sckMemo || kind == sckMemoCaption ? 4 : 6);
      box->setContentsMargins(m);
    }
    FLast = -1;
  };
  {
    TLoadingScope loading(*this);
    for (int32_t t = 0; t < TabCount(); ++t) {
      endTab();
      QWidget* parent = FTabControls[t]->Content();
      QVBoxLayout* stack = FTabControls[t]->ContentLayout();
      int32_t currentParentKind = 0;
      for (int32_t j = 0; j < RowCount(); ++j) {
        TSettingsContainerControl& row = *Row(j);
        if (row.TabIndex != t || !row.Used) continue;
        if (row.ParentKind != currentParentKind) {
          if (row.ParentKind == 0) {
            parent = FTabControls[t]->Content();
            stack = FTabControls[t]->ContentLayout();
          } else if (j > 0) {
            const uint32_t wanted = row.ParentKind == 1 ? sckCheckPanel : sckCollapsiblePanel;
            const TSettingsContainerControl& before = Rows()[j - 1];
            if (before.Kind == wanted && before.Control) {
              if (auto* panel = qobject_cast<THeaderPanel*>(before.Control)) {
                parent = panel->GetContent();
                stack = qobject_cast<QVBoxLayout*>(parent->layout());
              }
            }
          }
          currentParentKind = row.ParentKind;
        }
        BuildRow(j, parent, stack, indent);
      }
    }
    endTab();
  }
  if (!FActionLists.empty()) FillActionListChoices();
  SetBuilt();
  ApplyValues();
}

void TSettingsContainer::BuildRow(int32_t AIndex, QWidget* AParent, QVBoxLayout* AStack,
                                  int32_t AIndent) {
  TSettingsContainerControl& row = *Row(AIndex);
  const int32_t separated = row.Separator ? 11 : 3;
  const QString name = QStringLiteral("r%1").arg(AIndex);
  QWidget* control = nullptr;
  QLabel* caption = nullptr;
  int32_t top = separated;
  bool wheel = true;
  auto captionAbove = [&] {
    caption = MakeCaptionLabel(AIndex, AParent);
    Place(AIndex, AStack, caption, AIndent, separated);
    top = 3;
  };
  auto report = [this](QWidget* ASender) { ControlChanged(ASender); };
  switch (row.Kind) {
    case sckLabel:
    case sckLabelAlike: {
      auto* label = new QLabel(Q(row.Caption), AParent);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      control = label;
      break;
    }
    case sckHTMLText: {
      auto* html = new THTMLPanel(AParent);
      html->LinkColor = ColorLinks;
      html->AutoCreateLineBreaks = true;
      html->AutoCreateLinks = true;
      html->URLAppendix = URLAppendix;
      html->URLAppendixForURLPart = URLAppendixForURLPart;
      html->SetAutoSize(true);
      html->SetHTML(row.Caption);
      html->OnLinkClick = [this](THTMLPanel*, int32_t ALink) {
        if (OnButtonClick) OnButtonClick(ALink);
      };
      control = html;
      break;
    }
    case sckCheckPanel:
    case sckCollapsiblePanel: {
      THeaderPanel* panel = nullptr;
      if (row.Kind == sckCheckPanel) {
        auto* check = new TCheckPanel(AParent);
        check->SetCaption(row.Caption);
        check->OnChange = [report](TCheckPanel* ASender) { report(ASender); };
        panel = check;
      } else {
        auto* collapsible = new TCollapsiblePanel(AParent);
        collapsible->SetCaption(row.Caption);
        collapsible->SetCaptionBold(false);
        panel = collapsible;
      }
      panel->SetOpen(false);
      // The rows that go inside stack in the content area below a small gap.
      auto* inner = new QVBoxLayout(panel->GetContent());
      inner->setContentsMargins(0, 3, 0, 0);
      inner->setSpacing(0);
      control = panel;
      break;
    }
    case sckMemo:
    case sckMemoCaption: {
      if (row.Kind == sckMemoCaption) captionAbove();
      const int32_t height = row.Options.empty() ? 60 : row.Options[0];
      auto* expandable = new TExpandablePanel(AParent);
      expandable->ShowButtonPlus = true;
      expandable->ResizeAreaBottom = 11;
      expandable->setMinimumHeight(std::max(height / 2, 35));
      expandable->SetPanelHeight(height);
      auto* inside = new QVBoxLayout(expandable);
      inside->setContentsMargins(0, 0, 0, expandable->ResizeAreaBottom);
      auto* memo = new TAdvancedMemo(expandable);
      memo->setObjectName(name);
      memo->setProperty(kRowProperty, AIndex);
      memo->setLineWrapMode(QPlainTextEdit::NoWrap);
      SetMemoFont(memo);
      inside->addWidget(memo);
      QObject::connect(memo, &QPlainTextEdit::textChanged, this, [memo, report] { report(memo); });
      expandable->OnButtonPlusClick = [this, AIndex, memo](TExpandablePanel*) {
        MemoEnlargeRequested(AIndex, S(memo->font().family()), memo->font().pointSize());
      };
      expandable->setObjectName(name + "_panel");
      row.Control = memo;
      row.CaptionLabel = caption;
      Place(AIndex, AStack, expandable, AIndent, top, 0);
      return;
    }
    case sckColumnLabel: {
      auto* label = new TColumnLabel(AParent);
      label->SetCaption(row.Caption);
      control = label;
      break;
    }
    case sckDateTimeEdit:
    case sckDateTimeEditCaption: {
      if (row.Kind == sckDateTimeEditCaption) captionAbove();
      auto* edit = new TDateTimeEdit(AParent);
      edit->OnChange = [report](TDateTimeEdit* ASender) { report(ASender); };
      control = edit;
      break;
    }
    case sckEditMultiLabel: {
      auto* label = new TMultiLabel(AParent);
      label->setObjectName(QStringLiteral("la%1").arg(AIndex));
      label->setProperty(kRowProperty, AIndex);
      label->SetCaptionLeft(row.Caption);
      label->SetCaptionCenter("");
      label->SetCaptionRight("");
      label->SetWordWrapLeft(mwtDotsRightAndHideOthers);
      TakeWheel(label);
      Place(AIndex, AStack, label, AIndent, separated);
      caption = nullptr;
      row.CaptionLabel = label;
      top = 3;
      auto* edit = new QLineEdit(AParent);
      QObject::connect(edit, &QLineEdit::textChanged, this, [edit, report] { report(edit); });
      edit->setObjectName(name);
      edit->setProperty(kRowProperty, AIndex);
      TakeWheel(edit);
      row.Control = edit;
      Place(AIndex, AStack, edit, AIndent, top);
      return;
    }
    case sckEdit:
    case sckEditCaption: {
      if (row.Kind != sckEdit) captionAbove();
      auto* edit = new QLineEdit(AParent);
      QObject::connect(edit, &QLineEdit::textChanged, this, [edit, report] { report(edit); });
      control = edit;
      break;
    }
    case sckEditBesideLabel: {
      auto* panel = new TRawPanel(AParent);
      auto* box = new QHBoxLayout(panel);
      box->setContentsMargins(0, 0, 0, 0);
      box->setSpacing(0);
      auto* edit = new QLineEdit(panel);
      edit->setFixedWidth(50);
      edit->setProperty(kRowProperty, AIndex);
      QObject::connect(edit, &QLineEdit::textChanged, this, [edit, report] { report(edit); });
      caption = new QLabel(Q(row.Caption), panel);
      caption->setTextFormat(Qt::PlainText);
      caption->setProperty(kRowProperty, AIndex);
      box->addWidget(edit);
      box->addSpacing(8);
      box->addWidget(caption, 1, Qt::AlignVCenter);
      TakeWheel(edit);
      TakeWheel(caption);
      row.CaptionLabel = caption;
      row.Control = edit;
      panel->setProperty(kRowProperty, AIndex);
      panel->setObjectName(name);
      edit->setObjectName(name + "_edit");
      Place(AIndex, AStack, panel, AIndent, separated);
      return;
    }
    case sckButton: {
      auto* button = new TPaddingButton(Q(row.Caption), AParent);
      button->setObjectName(name);
      button->setProperty(kRowProperty, AIndex);
      QObject::connect(button, &QPushButton::clicked, this, [this, AIndex] {
        if (OnButtonClick) OnButtonClick(AIndex);
      });
      TakeWheel(button);
      row.Control = button;
      // A button right after a button joins its row.
      const TSettingsContainerControl* before = AIndex > 0 ? &Rows()[AIndex - 1] : nullptr;
      QWidget* shared = before && before->Kind == sckButton && before->Control
                            ? before->Control->parentWidget()
                            : nullptr;
      QHBoxLayout* sharedBox = AIndex > 0 ? FRowBoxes[AIndex - 1] : nullptr;
      if (shared && sharedBox && shared->property("buttonRow").toBool()) {
        button->setParent(shared);
        auto* box = static_cast<QHBoxLayout*>(shared->layout());
        box->insertSpacing(box->count() - 1, 4);
        box->insertWidget(box->count() - 1, button);
        QMargins m = sharedBox->contentsMargins();
        m.setTop(4);
        sharedBox->setContentsMargins(m);
        FRowBoxes[AIndex] = sharedBox;
        FLast = AIndex;
      } else {
        auto* panel = new TRawPanel(AParent);
        panel->setProperty("buttonRow", true);
        auto* box = new QHBoxLayout(panel);
        box->setContentsMargins(0, 0, 0, 2);
        box->setSpacing(0);
        button->setParent(panel);
        box->addWidget(button);
        box->addStretch(1);
        TakeWheel(panel);
        Place(AIndex, AStack, panel, AIndent, separated);
      }
      return;
    }
    case sckCheckBox: {
      auto* check = new TCheckBoxML(AParent);
      check->SetCaption(row.Caption);
      QObject::connect(check, &QCheckBox::toggled, this, [check, report] { report(check); });
      control = check;
      break;
    }
    case sckRadioButton:
    case sckRadioGroupMember: {
      auto* radio = new TRadioButtonML(AParent);
      radio->SetCaption(row.Caption);
      if (row.Kind == sckRadioGroupMember) {
        // Each group is exclusive on its own, whatever else shares the tab.
        radio->setAutoExclusive(false);
        const auto group = FRadioGroups.find(row.LinkIndex);
        if (group != FRadioGroups.end()) group->second->addButton(radio);
      }
      QObject::connect(radio, &QRadioButton::toggled, this, [radio, report] { report(radio); });
      control = radio;
      break;
    }
    case sckRadioGroup: {
      // No control of its own: the group keeps its members exclusive among themselves.
      auto* group = new QButtonGroup(this);
      group->setExclusive(true);
      FRadioGroups[AIndex] = group;
      if (row.CaptionTextID >= 0) {
        caption = MakeCaptionLabel(AIndex, AParent);
        row.CaptionLabel = caption;
        Place(AIndex, AStack, caption, AIndent, separated);
      }
      return;
    }
    case sckIDComboBox:
    case sckIDComboBoxCaption: {
      if (row.Kind == sckIDComboBoxCaption) captionAbove();
      auto* combo = new TIDComboBox(AParent);
      combo->SetAllowEditing(row.AllowEditing);
      combo->setMaxVisibleItems(26);
      combo->OnChange = [report](TIDComboBox* ASender) { report(ASender); };
      control = combo;
      wheel = false;
      break;
    }
    case sckComboBox: {
      captionAbove();
      auto* combo = new TAdvancedComboBox(AParent);
      combo->setMaxVisibleItems(15);
      QObject::connect(combo, &QComboBox::currentTextChanged, this,
                       [combo, report] { report(combo); });
      control = combo;
      wheel = false;
      break;
    }
    case sckNumberComboBox:
    case sckNumberComboBoxCaption: {
      if (row.Kind == sckNumberComboBoxCaption) captionAbove();
      auto* combo = new TNumberComboBox(AParent);
      if (row.Options.size() >= 3) {
        combo->SetValueMin(row.Options[0]);
        combo->SetValueMax(row.Options[1]);
        combo->SetValueInterval(row.Options[2]);
      }
      combo->SetAllowEditing(row.AllowEditing);
      combo->OnChange = [report](TValueComboBox* ASender) { report(ASender); };
      control = combo;
      wheel = false;
      // The separator never moves this row down.
      top = row.Kind == sckNumberComboBox ? 3 : top;
      break;
    }
    case sckFileFormatComboBox:
    case sckFileFormatComboBoxCaption: {
      if (row.Kind == sckFileFormatComboBoxCaption) captionAbove();
      auto* combo = new TFileFormatComboBox(AParent);
      combo->SetProfileAsInt(row.Variant);
      combo->OnChange = [report](TFileFormatComboBox* ASender) { report(ASender); };
      control = combo;
      wheel = false;
      top = row.Kind == sckFileFormatComboBox ? 3 : top;
      break;
    }
    case sckAlignmentComboBox:
    case sckSizeTypeComboBox:
    case sckCodePageComboBox:
    case sckLineBreakComboBox: {
      captionAbove();
      TValueComboBox* combo = nullptr;
      if (row.Kind == sckAlignmentComboBox) {
        combo = new TAlignmentComboBox(AParent);
      } else if (row.Kind == sckSizeTypeComboBox) {
        combo = new TSizeTypeComboBox(AParent);
      } else if (row.Kind == sckCodePageComboBox) {
        auto* pages = new TCodePageComboBox(AParent);
        pages->SetShowItems(Flag(row.Options, 0), Flag(row.Options, 1));
        pages->SetCodePage(row.DefaultInt);
        combo = pages;
      } else {
        auto* breaks = new TLineBreakComboBox(AParent);
        breaks->SetShowItems(Flag(row.Options, 0), Flag(row.Options, 1), Flag(row.Options, 2),
                             Flag(row.Options, 3));
        breaks->SetLineBreak(row.DefaultInt);
        combo = breaks;
      }
      combo->OnChange = [report](TValueComboBox* ASender) { report(ASender); };
      control = combo;
      wheel = false;
      break;
    }
    case sckAdvancedLineBreakComboBox: {
      captionAbove();
      auto* combo = new TAdvancedLineBreakComboBox(AParent);
      const TIntArray& o = row.Options;
      combo->SetShowItems(Flag(o, 0), Flag(o, 1), Flag(o, 2), Flag(o, 3), Flag(o, 4), Flag(o, 5),
                          Flag(o, 6), Flag(o, 7), Flag(o, 8), Flag(o, 9), Flag(o, 10),
                          Flag(o, 11));
      combo->SetSelectedStrId(row.DefaultValue);
      combo->OnChange = [report](TIDComboBoxWithEdit* ASender) { report(ASender); };
      control = combo;
      wheel = false;
      break;
    }
    case sckCSVParamComboBox: {
      captionAbove();
      auto* combo = new TCSVParamComboBox(AParent);
      const TIntArray& o = row.Options;
      combo->SetShowItems(Flag(o, 0), Flag(o, 1), Flag(o, 2), Flag(o, 3), Flag(o, 4), Flag(o, 5),
                          Flag(o, 6), Flag(o, 7), Flag(o, 8), Flag(o, 9), Flag(o, 10));
      combo->SetSelectedStrId(row.DefaultValue);
      combo->OnChange = [report](TIDComboBoxWithEdit* ASender) { report(ASender); };
      control = combo;
      wheel = false;
      break;
    }
    case sckEditWithButton: {
      captionAbove();
      auto* edit = new TEditWithButton(AParent);
      edit->OnChange = [report](TEditWithButton* ASender) { report(ASender); };
      control = edit;
      break;
    }
    case sckListView: {
      auto* view = new TVirtualListView(AParent);
      for (size_t n = 0; n < row.Members.size(); ++n)
        view->AddColumn(vlvColCustomStr, static_cast<int32_t>(n), "Col", 100);
      control = view;
      wheel = false;
      break;
    }
    case sckListToolbar: {
      auto* panel = new TRawPanel(AParent);
      auto* box = new QHBoxLayout(panel);
      box->setContentsMargins(0, 0, 0, 0);
      box->setSpacing(0);
      for (int32_t tag = 1; tag <= 4; ++tag) {
        auto* button = new TPaddingButton(QStringLiteral("Button%1").arg(tag), panel);
        button->setProperty("ButtonTag", tag);
        button->setProperty(kRowProperty, AIndex);
        QObject::connect(button, &QPushButton::clicked, this,
                         [this, AIndex, tag] { ListToolbarClick(AIndex, tag); });
        box->addWidget(button);
        box->addSpacing(4);
      }
      box->addStretch(1);
      panel->setObjectName(name);
      panel->setProperty(kRowProperty, AIndex);
      row.Control = panel;
      Place(AIndex, AStack, panel, AIndent, 0, 0);
      return;
    }
    case sckListBox:
    case sckListBoxAlike: {
      auto* list = new TVirtualListBox(AParent);
      for (int32_t m : row.Members) {
        if (m < 0 || m >= RowCount()) continue;
        list->AddItem(Rows()[m].Caption, m, std::string(), true, Rows()[m].CaptionTextID);
      }
      list->OnRearrangingDone = [this](TVirtualListBox* ASender) {
        TIntArray order;
        ASender->GetItemIntIDs(order);
        RowRearranged(RowOf(ASender), order);
      };
      control = list;
      wheel = false;
      break;
    }
    case sckActionList:
      BuildActionListRow(AIndex, AParent, AStack, AIndent);
      return;
    default:
      // Kinds 34 and 38 build nothing here.
      return;
  }
  control->setObjectName(name);
  control->setProperty(kRowProperty, AIndex);
  if (wheel) TakeWheel(control);
  row.Control = control;
  row.CaptionLabel = caption;
  Place(AIndex, AStack, control, AIndent, top);
  if (row.Kind == sckIDComboBox || row.Kind == sckIDComboBoxCaption || row.Kind == sckComboBox)
    FillItems(AIndex);
}

void TSettingsContainer::FillItems(int32_t AControlID) {
  if (!IsValidRow(AControlID) || !GetControl(AControlID)) return;
  const TSettingsContainerControl& row = Rows()[AControlID];
  const bool listed =
      row.ListDataIndex >= 0 && row.ListDataIndex < static_cast<int32_t>(ListData().size());
  if (auto* combo = qobject_cast<TIDComboBox*>(row.Control)) {
    combo->BeginUpdate();
    combo->ClearItems();
    if (listed) {
      for (const auto& item : ListData()[row.ListDataIndex]) {
        if (item.TextID < 0)
          combo->AddItem(item.Caption, item.StrID, item.IntID);
        else
          combo->AddItemByTextID(item.TextID, item.StrID, item.IntID);
      }
    }
    if (Built()) {
      if (ItemsFilled)
        ItemsFilled(AControlID);
      else if (row.Variant % 2 == 0)
        combo->SetSorted(true);
    }
    combo->EndUpdate();
  } else if (auto* plain = qobject_cast<TAdvancedComboBox*>(row.Control)) {
    const QSignalBlocker hold(plain);
    plain->clear();
    if (listed)
      for (const auto& item : ListData()[row.ListDataIndex]) plain->addItem(Q(item.Caption));
  }
}

// ---- Values between the controls and the records

void TSettingsContainer::ControlChanged(QWidget* ASender) {
  const int32_t index = RowOf(ASender);
  if (Loading() || !IsValidRow(index)) return;
  const TSettingsContainerControl& row = Rows()[index];
  std::string text = NoValueMarker;
  int32_t number = 0;
  double real = 0.0;
  switch (row.Kind) {
    case sckEdit:
    case sckEditCaption:
    case sckEditBesideLabel:
    case sckEditMultiLabel:
      if (auto* edit = qobject_cast<QLineEdit*>(ASender)) {
        text = S(edit->text());
        number = TypedValueInt(row, text);
      }
      break;
    case sckMemo:
    case sckMemoCaption:
      if (auto* memo = qobject_cast<TAdvancedMemo*>(ASender)) {
        text = S(memo->toPlainText());
        number = TypedValueInt(row, text);
      }
      break;
    case sckCheckPanel:
      if (auto* panel = qobject_cast<TCheckPanel*>(ASender)) {
        // The panel reports its opening too: only a new tick is a change.
        text = panel->Checked() ? "1" : "0";
        number = panel->Checked() ? 1 : 0;
        if (text == row.Value) return;
      }
      break;
    case sckCheckBox:
    case sckRadioButton:
    case sckRadioGroupMember:
      if (auto* button = qobject_cast<QAbstractButton*>(ASender)) {
        const bool on = button->isChecked();
        // A radio button losing its check reports nothing.
        if (!on && row.Kind != sckCheckBox) break;
        text = on ? "1" : "0";
        number = on ? 1 : 0;
      }
      break;
    case sckActionList:
      if (auto* combo = qobject_cast<TIDComboBox*>(ASender)) {
        TSettingsContainerActionListWrapper* w = ActionListWrapper(index);
        if (w && ActionListEvent &&
            !ActionListEvent(index, combo->SelectedIntId(), combo->SelectedStrId())) {
          // The list shown could not be stored: it stays shown.
          const TLoadingScope loading(*this);
          combo->SetSelectedStrId(w->CurrentName);
          return;
        }
        text = combo->SelectedStrId();
        number = combo->SelectedIntId();
      }
      break;
    case sckIDComboBox:
    case sckIDComboBoxCaption:
      if (auto* combo = qobject_cast<TIDComboBox*>(ASender)) {
        text = combo->SelectedStrId();
        number = combo->SelectedIntId();
      }
      break;
    case sckComboBox:
      if (auto* combo = qobject_cast<TAdvancedComboBox*>(ASender)) text = S(combo->currentText());
      break;
    case sckNumberComboBox:
    case sckNumberComboBoxCaption:
      if (auto* combo = qobject_cast<TNumberComboBox*>(ASender)) {
        text = combo->ValueAsString();
        number = combo->Value();
      }
      break;
    case sckFileFormatComboBox:
    case sckFileFormatComboBoxCaption:
      if (auto* combo = qobject_cast<TFileFormatComboBox*>(ASender)) text = combo->Extension();
      break;
    case sckAlignmentComboBox:
      if (auto* combo = qobject_cast<TAlignmentComboBox*>(ASender)) {
        text = combo->AlignmentAsText();
        number = combo->Alignment();
      }
      break;
    case sckSizeTypeComboBox:
      if (auto* combo = qobject_cast<TSizeTypeComboBox*>(ASender)) {
        text = combo->SizeTypeAsString();
        number = combo->SizeType();
      }
      break;
    case sckCodePageComboBox:
      if (auto* combo = qobject_cast<TCodePageComboBox*>(ASender)) {
        text = combo->CodePageAsStrId();
        number = combo->CodePage();
      }
      break;
    case sckLineBreakComboBox:
      if (auto* combo = qobject_cast<TLineBreakComboBox*>(ASender)) {
        text = combo->LineBreakAsIsoString();
        number = combo->LineBreak();
      }
      break;
    case sckAdvancedLineBreakComboBox:
    case sckCSVParamComboBox:
      if (auto* combo = qobject_cast<TIDComboBoxWithEdit*>(ASender)) text = combo->SelectedStrId();
      break;
    case sckEditWithButton:
      if (auto* edit = qobject_cast<TEditWithButton*>(ASender)) text = edit->Value();
      break;
    case sckDateTimeEdit:
    case sckDateTimeEditCaption:
      if (auto* edit = qobject_cast<TDateTimeEdit*>(ASender)) {
        text = edit->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator();
        real = edit->DateTime();
      }
      break;
    default:
      break;
  }
  RowValueChanged(index, text, number, real);
}

void TSettingsContainer::ApplyRow(int32_t AControlID) {
  TSettingsContainerControl& row = *Row(AControlID);
  if (row.Kind == sckActionList) {
    TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
    if (!w || !w->ChoiceBox) return;
    // A name from a settings file is only used when it is one of the offered lists.
    const bool offered = w->ChoiceBox->IndexOfStrId(row.Value) >= 0 && (row.Value == "default" ||
                         IsSafeActionListName(row.Value));
    w->ChoiceBox->SetSelectedStrId(offered ? row.Value : std::string("default"));
    row.Value = w->ChoiceBox->SelectedStrId();
    row.ValueInt = w->ChoiceBox->SelectedIntId();
    if (ActionListEvent) ActionListEvent(AControlID, row.ValueInt, row.Value);
    if (w->PendingHeight > 0 && w->Panel) w->Panel->SetPanelHeight(w->PendingHeight);
    w->PendingHeight = 0;
    return;
  }
  if (row.Kind == sckRadioGroup) {
    for (int32_t m : row.Members) {
      if (m < 0 || m >= RowCount() || Rows()[m].ItemID != row.ValueInt) continue;
      if (auto* radio = qobject_cast<QAbstractButton*>(Rows()[m].Control)) radio->setChecked(true);
      break;
    }
    return;
  }
  QWidget* control = row.Control;
  if (!control) return;
  switch (row.Kind) {
    case sckEdit:
    case sckEditCaption:
    case sckEditBesideLabel:
    case sckEditMultiLabel:
      if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(Q(row.Value));
      break;
    case sckMemo:
    case sckMemoCaption:
      if (auto* memo = qobject_cast<TAdvancedMemo*>(control)) memo->setPlainText(Q(row.Value));
      break;
    case sckComboBox:
      if (auto* combo = qobject_cast<TAdvancedComboBox*>(control))
        combo->setCurrentText(Q(row.Value));
      break;
    case sckCheckBox:
    case sckRadioButton:
      if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setChecked(row.ValueInt == 1);
      break;
    case sckCheckPanel:
      if (auto* panel = qobject_cast<TCheckPanel*>(control)) panel->SetChecked(row.ValueInt == 1);
      break;
    case sckIDComboBox:
    case sckIDComboBoxCaption:
      if (auto* combo = qobject_cast<TIDComboBox*>(control)) {
        combo->SetSelectedStrId(row.Value);
        row.ValueInt = combo->SelectedIntId();
      }
      break;
    case sckNumberComboBox:
    case sckNumberComboBoxCaption:
      if (auto* combo = qobject_cast<TNumberComboBox*>(control)) combo->SetValue(row.ValueInt);
      break;
    case sckFileFormatComboBox:
    case sckFileFormatComboBoxCaption:
      if (auto* combo = qobject_cast<TFileFormatComboBox*>(control)) combo->SetExtension(row.Value);
      break;
    case sckAlignmentComboBox:
      if (auto* combo = qobject_cast<TAlignmentComboBox*>(control))
        combo->SetAlignmentAsText(row.Value);
      break;
    case sckSizeTypeComboBox:
      if (auto* combo = qobject_cast<TSizeTypeComboBox*>(control))
        combo->SetSizeTypeAsString(row.Value);
      break;
    case sckCodePageComboBox:
      if (auto* combo = qobject_cast<TCodePageComboBox*>(control)) combo->SetCodePage(row.ValueInt);
      break;
    case sckLineBreakComboBox:
      if (auto* combo = qobject_cast<TLineBreakComboBox*>(control))
        combo->SetLineBreak(row.ValueInt);
      break;
    case sckAdvancedLineBreakComboBox:
    case sckCSVParamComboBox:
      if (auto* combo = qobject_cast<TIDComboBoxWithEdit*>(control))
        combo->SetSelectedStrId(row.Value);
      break;
    case sckEditWithButton:
      if (auto* edit = qobject_cast<TEditWithButton*>(control)) edit->SetValue(row.Value);
      break;
    case sckDateTimeEdit:
    case sckDateTimeEditCaption:
      if (auto* edit = qobject_cast<TDateTimeEdit*>(control))
        edit->SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(row.Value);
      break;
    case sckListBox:
    case sckListBoxAlike:
      if (auto* list = qobject_cast<TVirtualListBox*>(control))
        list->SetItemOrderByIntIDs(row.Options);
      break;
    default:
      break;
  }
}

void TSettingsContainer::ShowLongText(int32_t AControlID) {
  const TSettingsContainerControl& row = Rows()[AControlID];
  if (auto* memo = qobject_cast<TAdvancedMemo*>(row.Control)) {
    TLoadingScope loading(*this);
    memo->setPlainText(Q(row.Value));
  }
}

// ---- The toolbar of a list view

void TSettingsContainer::ListToolbarClick(int32_t AToolbarRow, int32_t AButtonTag) {
  if (AToolbarRow <= 0 || !IsValidRow(AToolbarRow)) return;
  const int32_t listRow = Rows()[AToolbarRow].ValueInt;
  if (!IsValidRow(listRow)) return;
  QPointer<TVirtualListView> view = qobject_cast<TVirtualListView*>(GetControl(listRow));
  if (!view) return;
  if (AButtonTag == 3) {
    view->DeleteSelectedItems();
    return;
  }
  if (AButtonTag == 4) {
    view->ClearItems();
    return;
  }
  if (AButtonTag != 1 && AButtonTag != 2) return;
  // Edit works on the focused row; without one there is nothing to edit.
  const int32_t editRow = AButtonTag == 2 ? view->LastSelectedIndex : -1;
  if (AButtonTag == 2 && !view->IsRow(editRow)) return;
  TSettingsContainerVirtualListViewDialog dialog;
  const auto& definitions = ColumnDefinitions();
  const TIntArray& members = Rows()[listRow].Members;
  for (size_t n = 0; n < members.size(); ++n) {
    const int32_t m = members[n];
    if (m < 0 || m >= RowCount()) continue;
    const int32_t d = Rows()[m].Variant;
    const bool known = d >= 0 && d < static_cast<int32_t>(definitions.size());
    const int32_t kind = !known ? 0 : definitions[d].Kind == 0 ? 1 : definitions[d].Kind == 2 ? 2 : 0;
    const std::string caption =
        known && GetText && definitions[d].TextID >= 0 ? GetText(definitions[d].TextID) : "";
    const std::string value =
        editRow >= 0 ? view->GetCellText(editRow, static_cast<int32_t>(n)) : std::string("1");
    dialog.AddField(kind, caption, value);
  }
  dialog.StrCaption = GetText ? GetText(AButtonTag == 1 ? 523 : 30) : std::string();
  dialog.StrCancel = GetText ? GetText(199) : std::string("Cancel");
  dialog.OnAccept = [view, editRow](const TStrArray& AValues) {
    // The list may be gone by the time the window is confirmed.
    if (!view) return;
    if (editRow >= 0 && view->IsRow(editRow))
      view->SetItemValues(editRow, AValues, {});
    else if (editRow < 0)
      view->AddItem(view->GetFreeID(0), AValues, {});
  };
  dialog.Execute();
}

// ---- The settings object's side

namespace {

class TSettingsContainerBinding : public TSettingsBoundControl {
 public:
  explicit TSettingsContainerBinding(TSettingsContainer* AContainer) : FContainer(AContainer) {}
  void SaveSettings(TConfigSaver& ADocument, const std::string&, bool, bool ASkipDefaults) override {
    if (FContainer) FContainer->SaveToINI(ADocument, ASkipDefaults);
  }
  void LoadSettings(TConfigSaver& ADocument, const std::string&, bool ADefaultIfNoKey,
                    bool AFirstLoad) override {
    if (FContainer) FContainer->LoadFromINI(ADocument, ADefaultIfNoKey, AFirstLoad);
  }
  void Build() override {
    if (FContainer) FContainer->BuildControls();
  }
  void SetLinkReference(const std::string& AReference, const std::string& AURLPart) override {
    if (!FContainer) return;
    FContainer->URLAppendix = AReference;
    FContainer->URLAppendixForURLPart = AURLPart;
  }
  void ResetSettings() override {
    if (FContainer) FContainer->ResetToDefaults();
  }
  void SetLanguage(int32_t ALanguage) override {
    if (FContainer) FContainer->SetLanguage(ALanguage);
  }

 private:
  // The form owns the container; one destroyed before the settings is skipped.
  QPointer<TSettingsContainer> FContainer;
};

}  // namespace

// ---- Action-list rows

int32_t TSettingsContainer::AddActionListRow(const std::string& AKey, const std::string& AFolder,
                                             const std::string& AExtension, int32_t AListType) {
  const int32_t index = AddRow(sckActionList, AKey, "default");
  TSettingsContainerControl* row = Row(index);
  if (!row) return index;
  row->DefaultInt = row->ValueInt = 2;
  TSettingsContainerActionListWrapper w;
  w.ControlIndex = index;
  w.Folder = AFolder;
  w.Extension = AExtension;
  w.ListType = AListType;
  row->LinkIndex = static_cast<int32_t>(FActionLists.size());
  FActionLists.push_back(w);
  return index;
}

TSettingsContainerActionListWrapper* TSettingsContainer::ActionListWrapper(int32_t AControlID) {
  const TSettingsContainerControl* row = Row(AControlID);
  if (!row || !row->Used || row->Kind != sckActionList || row->LinkIndex < 0 ||
      row->LinkIndex >= static_cast<int32_t>(FActionLists.size()))
    return nullptr;
  TSettingsContainerActionListWrapper& w = FActionLists[static_cast<size_t>(row->LinkIndex)];
  return w.ControlIndex == AControlID ? &w : nullptr;
}

void TSettingsContainer::BuildActionListRow(int32_t AIndex, QWidget* AParent, QVBoxLayout* AStack,
                                            int32_t AIndent) {
  TSettingsContainerControl& row = *Row(AIndex);
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AIndex);
  if (!w) return;
  const QString name = QStringLiteral("r%1").arg(AIndex);
  auto* combo = new TIDComboBox(AParent);
  combo->SetAllowEditing(false);
  combo->setMaxVisibleItems(20);
  combo->setObjectName(name);
  combo->setProperty(kRowProperty, AIndex);
  combo->OnChange = [this](TIDComboBox* ASender) { ControlChanged(ASender); };
  row.Control = combo;
  w->ChoiceBox = combo;
  Place(AIndex, AStack, combo, AIndent, 11 + 9);

  auto* panel = new TExpandablePanel(AParent);
  panel->setObjectName(name + "_panel");
  panel->ResizeAreaBottom = 7;
  panel->setMinimumHeight(75);
  panel->SetPanelHeight(ShownActionListHeight(kActionListDefaultHeight, ScreenDpi()));
  auto* inside = new QVBoxLayout(panel);
  inside->setContentsMargins(0, 0, 0, panel->ResizeAreaBottom + 7);
  inside->setSpacing(0);
  auto* list = new TVirtualListView(panel);
  list->setObjectName(name + "_list");
  list->setProperty(kRowProperty, AIndex);
  list->SetMultiSelect(true);
  list->SetColumnAutoSize(true);
  list->AllowDublicates = true;
  const struct {
    const char* Caption;
    int32_t Width;
    TVirtualListViewEditType Edit;
  } columns[] = {{"Action", 130, vlvEditNone},
                 {"Scope", 140, vlvEditText},
                 {"Parameter 1", 165, vlvEditText},
                 {"Parameter 2", 165, vlvEditText},
                 {"Options", 100, vlvEditText}};
  for (int32_t c = 0; c < alColCount; ++c)
    list->AddColumn(vlvColCustomStr, c, columns[c].Caption, columns[c].Width, 0, taLeftJustify,
                    columns[c].Edit);
  list->OnCellChangeInit = [this](TVirtualListView*, const TVirtualListViewCellInfo& ACell,
                                  int32_t, int32_t, std::string&, bool& ACanChange, bool&) {
    ACanChange = ActionListCellEditable(ActionListModel, ACell.Data, ACell.ColumnPosition);
  };
  list->OnChange = [this, AIndex](TVirtualListView* ASender) {
    std::string text;
    ActionListRowsToText(text, *ASender, &ActionListModel, false);
    ActionListEdited(AIndex, text);
  };
  list->OnCopy = [this](TVirtualListView* ASender) {
    CopyActionRowsToClipboard(*ASender, &ActionListModel);
  };
  list->OnPaste = [this, AIndex](TVirtualListView* ASender) {
    if (!PasteActionRowsFromClipboard(*ASender, ActionListModel)) return;
    if (TSettingsContainerActionListWrapper* pasted = ActionListWrapper(AIndex)) {
      ActionListRowsToText(pasted->PendingText, *ASender, &ActionListModel, false);
      pasted->Modified = true;
    }
  };
  list->setVisible(w->ViewMode == 0);
  inside->addWidget(list);
  auto* memo = new TAdvancedMemo(panel);
  memo->setObjectName(name + "_text");
  memo->setProperty(kRowProperty, AIndex);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  SetMemoFont(memo);
  QObject::connect(memo, &QPlainTextEdit::textChanged, this,
                   [this, AIndex, memo] { ActionListEdited(AIndex, S(memo->toPlainText())); });
  memo->setVisible(w->ViewMode == 1);
  inside->addWidget(memo);
  w->Panel = panel;
  w->ListEditor = list;
  w->TextEditor = memo;
  Place(AIndex, AStack, panel, AIndent, 8, 0);

  if (!FActionListMenu) BuildActionListMenu();
  for (QWidget* view : {static_cast<QWidget*>(list), static_cast<QWidget*>(memo)}) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, this,
                     [this, view](const QPoint& APos) {
                       if (PrepareActionListMenu(view)) FActionListMenu->popup(view->mapToGlobal(APos));
                     });
  }

  auto* buttons = new TRawPanel(AParent);
  buttons->setObjectName(name + "_buttons");
  buttons->setProperty(kRowProperty, AIndex);
  auto* box = new QHBoxLayout(buttons);
  box->setContentsMargins(0, 0, 0, 5);
  box->setSpacing(4);
  TPaddingButton** places[] = {&w->NewActionButton, &w->NewListButton, &w->EditButton,
                              &w->DeleteButton};
  for (int32_t tag = 1; tag <= 4; ++tag) {
    auto* button = new TPaddingButton(QStringLiteral("Button%1").arg(tag), buttons);
    button->setProperty("ButtonTag", tag);
    QObject::connect(button, &QPushButton::clicked, this,
                     [this, AIndex, tag] { ActionListButtonClick(AIndex, tag); });
    box->addWidget(button);
    *places[tag - 1] = button;
  }
  box->addStretch(1);
  Place(AIndex, AStack, buttons, AIndent, 0, 0);
}

void TSettingsContainer::SetMemoFont(QWidget* AMemo) const {
  if (!FontMemoMonospace || FontMonospaceName.empty()) return;
  QFont mono = AMemo->font();
  mono.setFamily(Q(FontMonospaceName));
  if (FontMonospaceSize > 0) mono.setPointSize(FontMonospaceSize);
  AMemo->setFont(mono);
}

void TSettingsContainer::ActionListEdited(int32_t AControlID, const std::string& AText) {
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
  if (!w || SuppressListChange || Loading()) return;
  w->PendingText = AText;
  w->Modified = true;
  if (OnCustomTabValueChange) OnCustomTabValueChange(AControlID, std::string(), 0, 0.0);
}

void TSettingsContainer::FillActionListChoices() {
  std::map<std::string, std::unique_ptr<TFileFinderObj>> searches;
  for (TSettingsContainerActionListWrapper& w : FActionLists) {
    if (w.ControlIndex < 0 || !w.ChoiceBox) continue;
    const std::string folder = ActionListFolder(GetProgramFolder(), w.Folder);
    auto& finder = searches[folder];
    if (!finder) {
      finder = std::make_unique<TFileFinderObj>(folder, true);
      finder->Execute();
    }
    const TStrArray files = finder->GetFilesInFolder(folder, w.Extension);
    const TLoadingScope loading(*this);
    w.ChoiceBox->BeginUpdate();
    w.ChoiceBox->SetSorted(false);
    w.ChoiceBox->ClearItems();
    w.ChoiceBox->AddItem("Default List", "default", 2);
    for (const std::string& file : files) {
      const std::string id = ActionListFileID(file, folder);
      if (!IsSafeActionListName(id)) continue;
      w.ChoiceBox->AddItem(ActionListChoiceCaption(id, w.Extension), id, 3);
    }
    w.ChoiceBox->SetSorted(true);
    w.ChoiceBox->EndUpdate();
  }
}

bool TSettingsContainer::ShowActionList(int32_t AControlID, int32_t AKind,
                                        const std::string& AName) {
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
  if (!w || !w->ListEditor || !w->TextEditor) return false;
  if ((AKind == 2 || AKind == 3) && w->Modified &&
      (AName != w->CurrentName || AKind != w->CurrentSource) && !StorePendingText(*w))
    return false;
  if (AKind == 3 && !IsSafeActionListName(AName)) return false;
  const std::string file =
      AKind == 3 ? ActionListFolder(GetProgramFolder(), w->Folder) + AName : std::string();
  std::string text;
  switch (AKind) {
    case 2:
      text = w->DefaultListText;
      break;
    case 3:
      text = ActionListFileText(file);
      break;
    case 6:
      text = S(w->TextEditor->toPlainText());
      break;
    case 7:
      ActionListRowsToText(text, *w->ListEditor, &ActionListModel, false);
      break;
    default:
      return false;
  }
  if (w->ViewMode != 0 && w->ViewMode != 1) return false;
  SuppressListChange = true;
  if (w->ViewMode == 0) {
    ActionListTextToRows(*w->ListEditor, ActionListModel, text, true);
    RetextActionListScopes(*w->ListEditor, ActionListModel);
  } else {
    w->TextEditor->setPlainText(Q(text));
  }
  if (AKind == 2 || AKind == 3) {
    w->CurrentName = AName;
    w->CurrentSource = AKind;
    w->CurrentFile = file;
    w->Modified = false;
  }
  SuppressListChange = false;
  return true;
}

bool TSettingsContainer::StorePendingText(TSettingsContainerActionListWrapper& AWrapper) {
  bool stored = false;
  if (AWrapper.CurrentSource == 2) {
    AWrapper.DefaultListText = AWrapper.PendingText;
    stored = true;
  } else if (AWrapper.CurrentSource == 3) {
    // A failed write keeps the edits pending; the user has been told.
    stored = SaveActionListFile(AWrapper.PendingText, AWrapper.CurrentFile);
    if (!stored) return false;
  }
  AWrapper.PendingText.clear();
  AWrapper.Modified = false;
  return stored;
}

void TSettingsContainer::StorePendingActionLists() {
  for (TSettingsContainerActionListWrapper& w : FActionLists)
    if (w.ControlIndex >= 0 && w.Modified) StorePendingText(w);
}

QWidget* TSettingsContainer::GetActionListEditor(int32_t AControlID) {
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
  if (!w) return nullptr;
  return w->ViewMode == 0 ? static_cast<QWidget*>(w->ListEditor) : w->TextEditor;
}

void TSettingsContainer::SaveActionListRow(int32_t AControlID, TDocINI& AINI,
                                           const std::string& ASection, bool) {
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
  if (!w) return;
  if (!w->DefaultListText.empty())
    AINI.WriteString(ASection, "default", ProtectActionListLineEnds(w->DefaultListText));
  if (!w->Panel) return;
  const int32_t height = StoredActionListHeight(w->Panel->PanelHeight(), ScreenDpi());
  if (height != kActionListDefaultHeight) AINI.WriteInteger(ASection, "height", height);
}

void TSettingsContainer::LoadActionListRow(int32_t AControlID, TDocINI& AINI,
                                           const std::string& ASection, bool ALoadDefaultIfNoKey) {
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
  if (!w) return;
  std::string text;
  if (AINI.TryReadString(ASection, "default", text))
    w->DefaultListText = text;
  else if (ALoadDefaultIfNoKey)
    w->DefaultListText.clear();
  int32_t height = 0;
  if (AINI.TryReadInteger(ASection, "height", height) && height > 0)
    w->PendingHeight = ShownActionListHeight(height, ScreenDpi());
  else if (ALoadDefaultIfNoKey)
    w->PendingHeight = ShownActionListHeight(kActionListDefaultHeight, ScreenDpi());
}

namespace {

// Pop-up items of the action-list rows, by tag; 0 is a divider.
constexpr int32_t kActionListMenuTags[] = {1,  0,  10, 11, 0,  12, 14, 15, 16, 17, 18, 19, 20,
                                           21, 22, 23, 0,  5,  6,  7,  0,  8,  9,  0,  13};

int32_t MenuTag(const QAction* AItem) {
  return AItem->property("MenuTag").toInt();
}

}  // namespace

void TSettingsContainer::BuildActionListMenu() {
  FActionListMenu = new QMenu(this);
  FActionListMenu->setObjectName("ActionListMenu");
  for (int32_t tag : kActionListMenuTags) {
    if (tag == 0) {
      FActionListMenu->addSeparator();
      continue;
    }
    QAction* item = FActionListMenu->addAction(QStringLiteral("Item%1").arg(tag));
    item->setProperty("MenuTag", tag);
    QObject::connect(item, &QAction::triggered, this, [this, tag] {
      ActionListMenuCommand(FActionListMenu->property("MenuRow").toInt(), tag);
    });
  }
}

bool TSettingsContainer::PrepareActionListMenu(QWidget* AView) {
  const int32_t index = RowOf(AView);
  TSettingsContainerActionListWrapper* w = ActionListWrapper(index);
  if (!w || !FActionListMenu || (AView != w->ListEditor && AView != w->TextEditor)) return false;
  FActionListMenu->setProperty("MenuRow", index);
  const bool listView = w->ViewMode == 0;
  const int32_t r = w->ListEditor->GetItemCount();
  int32_t s = 0;
  for (const TActionListRow& row : ReadActionRows(*w->ListEditor)) s += row.Selected ? 1 : 0;
  const bool clipboard = !QApplication::clipboard()->text().isEmpty();
  const TActionListOptionMasks masks = GetOptionMasks(*w->ListEditor, ActionListModel, true);
  const bool canSwap = CanSwapAny(*w->ListEditor, ActionListModel);
  for (QAction* item : FActionListMenu->actions()) {
    const int32_t tag = MenuTag(item);
    if (tag == 0) continue;
    bool visible = true;
    if (tag == 10) visible = listView && s > 0;
    if (tag == 11) visible = listView && clipboard;
    if (tag == 12) visible = listView && canSwap;
    if (tag >= 14 && tag <= 18) visible = listView && (masks.Addable & (1u << (tag - 14))) != 0;
    if (tag >= 19 && tag <= 23) visible = listView && (masks.Removable & (1u << (tag - 19))) != 0;
    if (tag == 5 || tag == 6) visible = listView && s > 0 && s != r;
    if (tag == 7) visible = listView && r > 0;
    if (tag == 8) visible = !listView;
    if (tag == 9) visible = listView;
    if (tag == 13) visible = w->Modified;
    item->setVisible(visible);
  }
  HideSurplusMenuDividers(FActionListMenu);
  return true;
}

void TSettingsContainer::ActionListMenuCommand(int32_t AControlID, int32_t ATag) {
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
  if (!w) return;
  TVirtualListView& list = *w->ListEditor;
  switch (ATag) {
    case 1:
      OpenNewActionDialog(AControlID);
      return;
    case 5:
      list.DeleteSelectedItems();
      return;
    case 6:
      list.DeleteUnselectedItems();
      return;
    case 7:
      list.ClearItems();
      return;
    case 8:
      w->TextEditor->hide();
      list.show();
      w->ViewMode = 0;
      ShowActionList(AControlID, 6, w->CurrentName);
      return;
    case 9:
      list.hide();
      w->TextEditor->show();
      w->ViewMode = 1;
      ShowActionList(AControlID, 7, w->CurrentName);
      return;
    case 10:
      if (list.OnCopy) list.OnCopy(&list);
      return;
    case 11:
      if (list.OnPaste) list.OnPaste(&list);
      return;
    case 12:
      SwapParameters(list, ActionListModel);
      break;
    case 13:
      w->Modified = false;
      w->PendingText.clear();
      ShowActionList(AControlID, w->CurrentSource, w->CurrentName);
      if (OnCustomTabValueChange) OnCustomTabValueChange(AControlID, std::string(), 0, 0.0);
      return;
    default:
      if (ATag >= 14 && ATag <= 18)
        AddOption(list, ActionListModel, ATag - 14);
      else if (ATag >= 19 && ATag <= 23)
        RemoveOption(list, ActionListModel, ATag - 19);
      else
        return;
      break;
  }
  if (list.OnChange) list.OnChange(&list);
}

void TSettingsContainer::ActionListButtonClick(int32_t AControlID, int32_t ATag) {
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
  if (!w) return;
  switch (ATag) {
    case 1:
      OpenNewActionDialog(AControlID);
      return;
    case 2:
      OpenActionListEditor(AControlID, 1, std::string());
      return;
    case 3:
      if (w->Modified && !StorePendingText(*w)) return;
      if (w->CurrentSource == 2 || w->CurrentSource == 3)
        OpenActionListEditor(AControlID, w->CurrentSource,
                             w->CurrentSource == 2 ? w->DefaultListText : w->CurrentFile);
      return;
    case 4:
      break;
    default:
      return;
  }
  if (w->CurrentSource != 2 && w->CurrentSource != 3) return;
  const bool isDefault = w->CurrentSource == 2;
  const std::string shown =
      isDefault ? std::string("Default") : ReplaceAll(w->CurrentName, "." + w->Extension, "");
  if (!AskYesNo(ContainerText(2), ReplaceAll(ContainerText(712), "<X>", shown), ContainerText(192),
                ContainerText(199)))
    return;
  auto deleted = [this] {
    ShowMessageDialog(ContainerText(1), ContainerText(181), ContainerText(191), mdiInformation);
  };
  if (isDefault) {
    w->DefaultListText.clear();
    if (OnCustomTabValueChange) OnCustomTabValueChange(AControlID, std::string(), 0, 0.0);
    deleted();
    return;
  }
  const std::string file = w->CurrentFile;
  const bool exists = PathIsFile(file);
  const bool removed = exists && std::remove(file.c_str()) == 0;
  if (!exists || removed) {
    // The list is gone: nothing of it is left to store, and the default list shows.
    w->Modified = false;
    w->PendingText.clear();
    w->ChoiceBox->DeleteItemByIDs(w->CurrentName, 3);
    {
      const TLoadingScope loading(*this);
      w->ChoiceBox->SetSelectedStrId("default");
    }
    TSettingsContainerControl& row = *Row(AControlID);
    row.Value = "default";
    row.ValueInt = 2;
    ShowActionList(AControlID, 2, "default");
  }
  if (removed) {
    deleted();
    return;
  }
  ShowMessageDialog(ContainerText(7),
                    ContainerText(174) + "\n\n" + file + "\n\n" + ContainerText(exists ? 176 : 159),
                    ContainerText(191), mdiError);
}

int32_t RegisterSettingsContainer(TSettingsObj& ASettings, TSettingsContainer* AContainer,
                                  const std::string& AName) {
  return ASettings.RegisterControl(std::make_unique<TSettingsContainerBinding>(AContainer),
                                   sctContainer, AName, std::string(), 0, std::string());
}
