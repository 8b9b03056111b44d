#include "settings/containers/SettingsContainer.h"

#include <QAction>
#include <algorithm>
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
#include "components/EditsWithButton.h"
#include "components/ExpandablePanel.h"
#include "components/HTMLPanel.h"
#include "components/IDComboBoxes.h"
#include "components/ImageCheckBox.h"
#include "components/Panels.h"
#include "components/VirtualListBox.h"
#include "components/VirtualListView.h"
#include "components/VocabularyComboBoxes.h"
#include "components/WrappingButtons.h"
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
      if (FontMemoMonospace && !FontMonospaceName.empty()) {
        QFont mono = memo->font();
        mono.setFamily(Q(FontMonospaceName));
        if (FontMonospaceSize > 0) mono.setPointSize(FontMonospaceSize);
        memo->setFont(mono);
      }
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
    case sckEdit:
    case sckEditCaption:
    case sckEditMultiLabel: {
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
    default:
      // Kinds 34, 38 and 39 build nothing here.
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
    default:
      break;
  }
  (void)real;
  RowValueChanged(index, text, number, real);
}

void TSettingsContainer::ApplyRow(int32_t AControlID) {
  TSettingsContainerControl& row = *Row(AControlID);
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

int32_t RegisterSettingsContainer(TSettingsObj& ASettings, TSettingsContainer* AContainer,
                                  const std::string& AName) {
  return ASettings.RegisterControl(std::make_unique<TSettingsContainerBinding>(AContainer),
                                   sctContainer, AName, std::string(), 0, std::string());
}
