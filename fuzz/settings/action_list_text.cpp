// Arbitrary bytes as an action-list text, parsed with and without unescaping
// against the example types and written back through the row conversion. The
// written text must read back to itself after one pass.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../../tests/settings/actionlists/ExampleActionTypes.h"
#include "settings/actionlists/ActionListRows.h"
#include "texts/KelmLangTexts.h"

namespace {

TActionListObj& Model() {
  static TActionListObj* model = [] {
    LoadLanguageTexts(0);
    auto* m = new TActionListObj;
    DeclareExampleActionTypes(*m);
    return m;
  }();
  return *model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string_view text(reinterpret_cast<const char*>(AData), ASize);
  TActionListObj& model = Model();

  // Unescaped actions hold real line breaks; their rows are written all the same.
  model.ParseText(text, true);
  const std::string unescaped =
      ActionListPlainRowsToText(ActionListActionsToPlainRows(model, 1), &model, false);
  if (!unescaped.empty() && unescaped.back() != '\n') abort();
  model.ClearActions();

  const std::string once =
      ActionListPlainRowsToText(ActionListTextToPlainRows(model, text, 1), &model, false);
  if (model.GetActionCount() != 0) abort();
  // A CR inside a part can pair with the written LF, so stability is asked only without CR.
  if (text.find('\r') == std::string_view::npos) {
    const std::string twice =
        ActionListPlainRowsToText(ActionListTextToPlainRows(model, once, 1), &model, false);
    if (twice != once) abort();
  }
  return 0;
}
