// SPDX-License-Identifier: GPL-3.0-or-later
// peskolin-product-table: the window's texts and controls as the product's
// own tables hold them (ui/texts.h, ui/form1_layout.h), for the scripts and
// clients that drive the real binary, so that none of them keeps a copy.
// Printed as UTF-8 whatever the locale.
//
//   peskolin-product-table caption    the main window's caption
//   peskolin-product-table title      the application title (the message
//                                     windows' caption, the icon's label)
//   peskolin-product-table controls   one line per control, in the order of
//       placement: object name, kind (label, picture, edit, button,
//       check box), accessible name and group (shown: always shown;
//       engineering: the block "инженерный " shows), separated by tabs
//
// Exit code 0, or 2 on misuse.
#include <cstdio>
#include <string_view>

#include "calc/errors.h"
#include "ui/form1_layout.h"
#include "ui/texts.h"

namespace {

std::string_view KindName(ui::ControlKind kind) {
  switch (kind) {
    case ui::kLabel: return "label";
    case ui::kPicture: return "picture";
    case ui::kEdit: return "edit";
    case ui::kButton: return "button";
    case ui::kCheckBox: return "check box";
  }
  return "?";
}

void PrintLine(std::u16string_view text) { std::printf("%s\n", calc::ToUtf8(text).c_str()); }

}  // namespace

int main(int argc, char** argv) {
  const std::string_view what = argc == 2 ? argv[1] : "";
  if (what == "caption") {
    PrintLine(ui::kForm1Caption);
  } else if (what == "title") {
    PrintLine(ui::kApplicationTitle);
  } else if (what == "controls") {
    for (const ui::ControlLayout& control : ui::kForm1Controls) {
      std::printf("%.*s\t%.*s\t%s\t%s\n", static_cast<int>(control.name.size()), control.name.data(),
                  static_cast<int>(KindName(control.kind).size()), KindName(control.kind).data(),
                  calc::ToUtf8(control.accessible_name).c_str(),
                  control.group == ui::kEngineering ? "engineering" : "shown");
    }
  } else {
    std::fprintf(stderr, "usage: %s caption|title|controls\n", argc > 0 ? argv[0] : "peskolin-product-table");
    return 2;
  }
  return 0;
}
