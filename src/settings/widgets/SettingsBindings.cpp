#include "settings/widgets/SettingsBindings.h"

#include <QCheckBox>
#include <QPointer>

#include "components/ComboBoxes.h"
#include "components/Panels.h"
#include "texts/widgets/KelmLanguages.h"

namespace {

// A control destroyed before the settings object is simply skipped.
class TCheckBoxBinding : public TSettingsBoundControl {
 public:
  explicit TCheckBoxBinding(QCheckBox* ACheckBox) : FCheckBox(ACheckBox) {}
  bool Checked() const override { return FCheckBox && FCheckBox->isChecked(); }
  void SetChecked(bool AValue) override {
    if (FCheckBox) FCheckBox->setChecked(AValue);
  }

 private:
  QPointer<QCheckBox> FCheckBox;
};

class TTextComboBoxBinding : public TSettingsBoundControl {
 public:
  explicit TTextComboBoxBinding(TTextComboBox* ACombo) : FCombo(ACombo) {}
  std::string Text() const override { return FCombo ? FCombo->TextRaw() : std::string(); }
  void SetText(const std::string& AValue) override {
    if (FCombo) FCombo->SetTextRaw(AValue);
  }
  void SetLanguage(int32_t ALanguage) override {
    if (FCombo) FCombo->SetLanguage(ALanguage);
  }

 private:
  QPointer<TTextComboBox> FCombo;
};

class TMirroredPanelBinding : public TSettingsBoundControl {
 public:
  explicit TMirroredPanelBinding(TRawPanel* APanel) : FPanel(APanel) {}
  void ApplyLanguageDirection(int32_t ALanguage) override {
    if (FPanel) ::ApplyLanguageDirection(FPanel, ALanguage);
  }

 private:
  QPointer<TRawPanel> FPanel;
};

}  // namespace

std::unique_ptr<TSettingsBoundControl> BindCheckBox(QCheckBox* ACheckBox) {
  return std::make_unique<TCheckBoxBinding>(ACheckBox);
}

std::unique_ptr<TSettingsBoundControl> BindTextComboBox(TTextComboBox* ACombo) {
  return std::make_unique<TTextComboBoxBinding>(ACombo);
}

std::unique_ptr<TSettingsBoundControl> BindMirroredPanel(TRawPanel* APanel) {
  return std::make_unique<TMirroredPanelBinding>(APanel);
}
