#pragma once

#include <string>

namespace island::testing {

/// One upgrade row named `name` selling upgrade `type`, laid out as the panels' rows are:
/// "Text_Info", "Button" (image, button bound to the row's DidTapBuyButton) with
/// "Price/Value/Text" and "Price/Coin" below it. `parentPath` is the path of its panel.
inline std::string UpgradeRow(const std::string& name, int type, const std::string& parentPath,
                              float y) {
  const std::string path = parentPath + "/" + name;
  return R"({"name": ")" + name +
         R"(", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1],
      "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, )" +
         std::to_string(y) + R"(],
      "sizeDelta": [920, 200]}, {"type": "UpgradeUIController", "upgradeType": )" +
         std::to_string(type) + R"(}],
    "children": [
      {"name": "Text_Info", "components": [{"type": "RectTransform"}, {"type": "Label", "raycastTarget": false}]},
      {"name": "Button", "components": [{"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5],
          "pivot": [1, 0.5], "anchoredPosition": [-30, 0], "sizeDelta": [300, 130]},
          {"type": "Image", "color": "#FFFFFF", "sprite": "Buttons/button_yellow"},
          {"type": "Button", "onClick": [{"target": ")" +
         path + R"(", "method": "DidTapBuyButton"}]}],
        "children": [{"name": "Price", "components": [{"type": "RectTransform"}], "children": [
          {"name": "Value", "children": [{"name": "Text", "components": [{"type": "RectTransform"},
            {"type": "Label", "color": "#4A3210", "raycastTarget": false}]}]},
          {"name": "Coin", "components": [{"type": "RectTransform"}, {"type": "Image", "color": "#FFEE88",
            "raycastTarget": false}]}]}]}]})";
}

}  // namespace island::testing
