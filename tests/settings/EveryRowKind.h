// A registry holding every row kind, a radio group and a storage-page row:
// shared by the settings tests and the settings-file fuzz target.
#pragma once

#include "settings/KelmSettingsObject.h"

// Row IDs returned by the adders, so tests can reach the two tabs, the radio group, its three
// members and the storage-page row without searching by key.
struct TEveryRowKind {
  int32_t Tab0 = 0, Tab1 = 0;
  int32_t Group = 0, MemberA = 0, MemberB = 0, MemberC = 0;
  int32_t Storage = 0;
};

// Tab0 gets the labels, HTML rows, check boxes, edits, combo boxes and buttons. Tab1 gets the
// radio group and the colour, font, code-page, style and alignment rows. One check box goes on the
// storage page. Only declarations happen here, so two fresh objects given this call get the same
// keys and IDs, and a file saved from one loads into the other.
inline TEveryRowKind DeclareEveryRowKind(TSettingsObj& ASettings) {
  TEveryRowKind r;
  TSettingsObj& so = ASettings;
  r.Tab0 = so.AddTab(11, "main");
  r.Tab1 = so.AddTab(12, "output");
  // A row without a typed adder: declared plainly, then given its kind.
  auto plain = [&](int32_t ATab, int32_t AKind, const std::string& AKey,
                   const std::string& ADefault, bool AStored = true) {
    // n stays 0 when the trimmed default is no integer: "1252" gives a DefaultInt of 1252, while
    // "UTF-8" or "7,8" gives 0.
    int32_t n = 0;
    // Each plain row gets the text ID 200 plus its kind, so rows of different kinds never share a
    // text ID.
    return so.AddKind(AKind, ATab, 200 + AKind, AStored, AKey,
                      TryStrToInt(Trim(ADefault), n) ? n : 0, ADefault);
  };
  so.AddLabel(r.Tab0, 100, true);
  so.AddLabel(r.Tab0, 101, false);
  // HTML rows and the radio members pass AStored false and an empty key, so nothing of theirs is
  // written to a file.
  plain(r.Tab0, ctHTML, "", "", false);
  plain(r.Tab0, ctHTMLSpaceAbove, "", "", false);
  so.AddCheckBox(r.Tab0, 103, false, "check", true);
  so.AddCheckBox(r.Tab0, 104, true, "radio", false);
  so.AddPlainEdit(r.Tab0, "plain", "abc");
  so.AddEdit(r.Tab0, 105, false, "edit_top", " 42 ");
  so.AddEdit(r.Tab0, 106, true, "edit_right", "2.0");
  for (int32_t kind : {ctComboBox, ctComboBoxTextTop, ctComboBoxTextRight}) {
    const int32_t i = plain(r.Tab0, kind, "combo" + std::to_string(kind), "one");
    // The combo rows get their two choices in the table after they are declared.
    so.Rows()[static_cast<size_t>(i)].Items = {"one", "two"};
  }
  plain(r.Tab0, ctButtonMemo, "memo", "first\nsecond");
  plain(r.Tab0, ctButtonEvent, "event", "");
  // The group stores the ItemValue of its chosen member.
  r.Group = plain(r.Tab1, ctRadioGroup, "group", "b");
  const std::string items[] = {"a", "b", "c"};
  int32_t* members[] = {&r.MemberA, &r.MemberB, &r.MemberC};
  for (int m = 0; m < 3; ++m) {
    *members[m] = plain(r.Tab1, ctRadioGroupItem, "", "", false);
    // Each member points back to the group through GroupRow and carries the text the group stores
    // when that member is chosen.
    TSettingsValueRec& member = so.Rows()[static_cast<size_t>(*members[m])];
    member.ItemValue = items[m];
    member.GroupRow = r.Group;
    so.Rows()[static_cast<size_t>(r.Group)].Members.push_back(*members[m]);
  }
  // The group's number is the row ID of its chosen member, so its default and current value become
  // member "b", matching the default text "b".
  TSettingsValueRec& group = so.Rows()[static_cast<size_t>(r.Group)];
  group.DefaultInt = group.ValueInt = r.MemberB;
  so.AddColorEdit(r.Tab1, 107, false, "color_top", "#FF0000");
  so.AddColorEdit(r.Tab1, 108, true, "color_right", "#00FF00");
  so.AddFontEdit(r.Tab1, 109, false, "font_top", "DejaVu Sans");
  so.AddFontEdit(r.Tab1, 110, true, "font_right", "Liberation Serif");
  plain(r.Tab1, ctCodePageComboBoxTextTop, "codepage_top", "UTF-8");
  plain(r.Tab1, ctCodePageComboBoxTextRight, "codepage_right", "1252");
  plain(r.Tab1, ctFontStyleComboBoxTextRight, "style_right", "bold");
  plain(r.Tab1, ctFontStyleComboBoxTextTop, "style_top", "regular");
  so.AddAlignmentComboBox(r.Tab1, 111, false, "align_top", 2);
  so.AddAlignmentComboBox(r.Tab1, 112, true, "align_right", 0);
  so.AddVerticalAlignmentComboBox(r.Tab1, 113, false, "valign_top", 1);
  so.AddVerticalAlignmentComboBox(r.Tab1, 114, true, "valign_right", 2);
  plain(r.Tab1, ctButtonResetRows, "reset", "7,8");
  plain(r.Tab1, ctButtonColumns, "columns", "");
  plain(r.Tab1, ctCheckBoxCharSet, "charset", "\xC3\xA4\xC3\xB6");
  // A row declared on kSettingsStoragePage instead of on a tab.
  r.Storage = so.AddCheckBox(kSettingsStoragePage, 500, false, "extra", false);
  return r;
}

// The ID of the used row with the key; -1 when there is none.
inline int32_t RowOf(const TSettingsObj& ASettings, const std::string& AKey) {
  // Unused slots are skipped even if they still hold the key; with duplicate keys the first used
  // row in table order wins.
  for (const TSettingsValueRec& r : ASettings.Rows())
    if (r.Used && r.Key == AKey) return r.ID;
  return -1;
}
