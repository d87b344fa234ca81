/*
 * Words each parser-independent fault as the Japanese text a user reads, to which ParseMapDocument
 * adds the line number in front.
 */
#include "core/formats/xml_events.h"

namespace tavrik {

std::string XmlFaultText(XmlFault fault)
{
    // Faults of the markup or its bytes share this frame, with the reason in parentheses; a
    // missing parser, a refused DOCTYPE and the two limits are told as bare sentences.
    const auto unreadable = [](const char* why) { return std::string("XML として読めません (") + why + ")"; };
    switch (fault) {
    case XmlFault::none: return {};
    case XmlFault::noParser:
        return "この版の Tavrik は XML のファイル (GPX, KML) を読めません (XML パーサーなしで作られています)";
    case XmlFault::parserUnavailable: return "XML パーサーを用意できませんでした";
    case XmlFault::noElement: return unreadable("要素がありません");
    case XmlFault::endsEarly: return unreadable("要素やタグの途中で文書が終わっています");
    case XmlFault::mismatchedTag: return unreadable("終了タグが開始タグと対応していません");
    case XmlFault::duplicateAttribute: return unreadable("1 つの要素に同じ属性が 2 つあります");
    case XmlFault::unboundPrefix: return unreadable("宣言されていない名前空間の接頭辞があります");
    case XmlFault::undefinedEntity: return unreadable("定義されていない実体参照 (&…;) があります");
    case XmlFault::invalidCharacter: return unreadable("XML に書けない文字があります");
    case XmlFault::encoding: return unreadable("文書の文字コードとして読めないバイトがあります");
    case XmlFault::junkAfterRoot: return unreadable("ルート要素の後に、さらに内容があります");
    case XmlFault::syntax: return unreadable("XML の書き方に誤りがあります");
    case XmlFault::doctype: return "文書型宣言 (DOCTYPE) は使えません";
    // Built from the constant, so the number told follows the bound when kMaxXmlDepth changes.
    case XmlFault::tooDeep: return "要素の入れ子が " + std::to_string(kMaxXmlDepth) + " 段を超えています";
    case XmlFault::tooManyAttributes:
        return "1 つの要素の属性が " + std::to_string(kMaxXmlAttributes) + " 個を超えています";
    }
    // Reached only by a value that is no enumerator, since each case above returns; a new fault
    // without its own case would get this general text.
    return unreadable("XML の書き方に誤りがあります");
}

} // namespace tavrik
