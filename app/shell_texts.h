#pragma once

#include <string>
#include <string_view>

#include "core/formats/format_table.h"

namespace tavrik {

// What both dialogs of the converter show alike.

inline constexpr const char* kOutputDialogTitle = "出力 ファイル指定";
inline constexpr const char* kDoneText = "変換が終了しました。\nOKボタンを押して下さい。";
inline constexpr const char* kDoneCaption = "終了";

// "入力 ファイル (*.mem)|*.mem|すべてのファイル (*.*)|*.*||": the files of one format, or all.
inline std::string FilterOf(std::string_view label, PointFormat format)
{
    const std::string pattern = "*" + std::string(MainExtension(format));
    return std::string(label) + " (" + pattern + ")|" + pattern + "|すべてのファイル (*.*)|*.*||";
}

// The default extension of a file dialog: without its period.
inline std::string DialogExtensionOf(PointFormat format) { return std::string(MainExtension(format).substr(1)); }

} // namespace tavrik
