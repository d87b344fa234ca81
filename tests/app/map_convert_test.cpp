// The dialog of map files through the in-memory backend, as a user works it: files added,
// removed, reordered and dropped, the points shown before they are written, the datum asked
// for, the options, the refusals and the conversion that ends the program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/map_dialog_texts.h"
#include "app/path_helpers.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/formats/pnt/pnt_reader.h"
#include "core/geo/coordinate_degrees.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/map_file_texts.h"

namespace tavrik::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::EndsWith;
using ::testing::StartsWith;

using Rows = std::vector<std::vector<std::string>>;

// Indexes into one row of the point list, as Column takes them. Two cells have no name here: index
// 3, the longitude, is reached as kLatitude + 1, and index 7, the date and time, is checked just
// as part of whole rows. If the dialog's columns move, these numbers must move with them.
constexpr int kNumber = 0, kName = 1, kLatitude = 2, kDistance = 4, kIcon = 5, kVoice = 6, kNote = 8;

// The whole text of the box that answers Enter while neither datum button is chosen. It is
// compared in full through MapMessage, so a change of wording in the dialog must be repeated here.
const std::string kDatumQuestion =
    "機器の測地系を選んでください。\n地図ファイルの座標は世界測地系 (WGS 84) です。機器が日本測地系か世界測地系かは、"
    "機器の説明書や設定で確かめてください。";

// The same sentence is expected in two places: after "書き込めません: " in the summary line, and in the
// message box under the output's path. Keeping it in one constant ties both to the same words. The
// number in it belongs to the 251 points of KmlOfCount(251).
const std::string kTooMany251 = "地点が合わせて 251 個あります。ポイントデータファイルには 250 個までしか入りません。"
                                "250 個までにするには、チェックを外すか、「近い順」で近い順に選ぶか、「重複を除く」で重複を除いてください";

// Scripts here are nested: the map dialog's script is queued with OnModal before the main dialog
// runs, and opening the dialog plays it to its end before the opening call returns. Answers to
// file dialogs and message boxes are queued in the same way, so each must be set before the click
// or key that asks for it.
class MapConvertTest : public ShellTest {
protected:
    // Copies the characters to the file byte for byte, with no encoding and no newline conversion,
    // and takes the length from the string and not from a terminator. Tests rely on this to write
    // bytes that are not UTF-8 and text with NULs in it. The path returned is the one expected
    // later in lists and messages.
    std::string WriteText(const std::string& name, const std::string& text)
    {
        const std::string path = dir.File(name);
        WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
        return path;
    }

    // Opens the map dialog from the main dialog's menu; `user` acts in it.
    int RunFromMenu(CFakeWindowBackend::Script user)
    {
        // The script has to be registered before Run, because the menu item chosen inside Run
        // opens the dialog at once.
        ui.OnModal(IDD_MAP_DIALOG, std::move(user));
        return Run({}, [](CFakeWindow& w) { w.ChooseMenuItem(ID_FILE_MAP_CONVERT); });
    }

    // Gives one entry for each row of the list, which is not the same as one for each point: a
    // reader's notes take rows of their own under the points. A table with two readable points and
    // two notes gives four entries. The column must exist in the row, as the index is not checked.
    static std::vector<std::string> Column(const CFakeWindow& w, int column)
    {
        std::vector<std::string> texts;
        for (const auto& row : w.Rows(IDC_MAP_POINTS)) texts.push_back(row[static_cast<std::size_t>(column)]);
        return texts;
    }
    // The input list's files, by the whole path each row shows on hovering it.
    static std::vector<std::string> Inputs(const CFakeWindow& w)
    {
        std::vector<std::string> paths;
        for (int row = 0; row < w.GetRowCount(IDC_MAP_INPUT_LIST); ++row) paths.push_back(w.RowTooltip(IDC_MAP_INPUT_LIST, row));
        return paths;
    }
    // Fixes the title, the icon and the owner, so comparing with it checks those as well as the
    // text. The buttons are left at their default; the closing question, which has Yes and No, is
    // therefore built by hand where it is needed.
    static SeenMessageBox MapMessage(std::string text)
    {
        return {std::move(text), kAppName, MessageIcon::Warning, IDD_MAP_DIALOG};
    }

    // Reads the output back through the point file reader, so the checks see what the file holds
    // and not what the list showed. Positions come back in fine counts and need dividing by
    // kFineCountsPerDegree to be degrees.
    PointList Written(const std::string& path) { return ReadPointDataPoints(ReadFileBytes(path)); }
};

// Follows two files through one dialog of the add button. The expected rows show what storing does
// to a position: 35.7141 goes in and 35.7140999 is listed, while the other values come back with
// the digits they had.
TEST_F(MapConvertTest, AddedFilesAreListedInOrderWithTheirPointsAndTheOutputBesideTheFirst)
{
    const std::string kml = WriteText("trip.kml", KmlText({{"東京駅", 35.681236, 139.767125}, {"皇居", 35.685175, 139.7528}}));
    const std::string csv = WriteText("more.csv", CsvText({{"上野", 35.7141, 139.7774}}));
    // One answer holding both files, so a single click adds both, and the order given here is the
    // order expected in the list.
    ui.AnswerFilesDialog({kml, csv});
    RunFromMenu([&](CFakeWindow& w) {
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), "0 / 250 地点");
        EXPECT_EQ(w.Focus(), IDC_MAP_ADD_INPUT);
        w.Click(IDC_MAP_ADD_INPUT);
        EXPECT_THAT(Inputs(w), ElementsAre(kml, csv));
        const std::string folder = FolderOf(kml);
        EXPECT_EQ(w.Rows(IDC_MAP_INPUT_LIST), (Rows{{"trip.kml", folder}, {"more.csv", folder}})) << "name, then folder";
        EXPECT_TRUE(w.ColumnsFitContent(IDC_MAP_INPUT_LIST));
        // The output takes the folder and stem of the first input, trip.kml giving trip.PNT;
        // more.csv has no say in it.
        EXPECT_EQ(w.Text(IDC_MAP_OUTPUT_PATH), dir.File("trip.PNT"));
        EXPECT_EQ(w.CheckedRows(IDC_MAP_POINTS), (std::vector<int>{0, 1, 2})) << "every point is converted";
        EXPECT_TRUE(w.ColumnsFitContent(IDC_MAP_POINTS));
        // Points without a time of their own take the conversion's; positions are the records'.
        EXPECT_EQ(w.Rows(IDC_MAP_POINTS),
                  (Rows{{"1", "東京駅", "35.6812360", "139.7671250", "", "1", "ファンファーレ", "2006/02/10 12:34", ""},
                        {"2", "皇居", "35.6851750", "139.7528000", "", "1", "ファンファーレ", "2006/02/10 12:34", ""},
                        {"3", "上野", "35.7140999", "139.7774000", "", "1", "ファンファーレ", "2006/02/10 12:34", ""}}));
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), "3 / 250 地点、注意 0 件");
        // With points in the list Escape asks before closing, so the answer is passed along. A
        // dialog without points is closed with the plain PressEscape.
        EXPECT_TRUE(w.PressEscapeAnswering(IDYES));
    });
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    const SeenFileDialog& add = ui.fileDialogs[0];
    EXPECT_TRUE(add.severalFiles);
    EXPECT_EQ(add.ownerTemplateId, IDD_MAP_DIALOG);
    EXPECT_EQ(add.options.initialFolder, currentFolder);
    // The filter comes from the format table: every map format, and no point file.
    for (const char* pattern : {"*.gpx", "*.kml", "*.kmz", "*.csv", "*.geojson", "*.json"})
        EXPECT_THAT(add.options.filter, HasSubstr(pattern));
    EXPECT_THAT(add.options.filter, ::testing::Not(HasSubstr("*.mem;")));
    // The entry for all files has to come last, and the doubled bar is what ends a filter string
    // of this form.
    EXPECT_THAT(add.options.filter, ::testing::EndsWith("|すべてのファイル (*.*)|*.*||"));
}

// The selection travels with the file that is moved, so repeated clicks act on the same file
// without choosing it again. From a, b, c with c selected, one move up gives a, c, b with row 1
// selected, and the next gives c, a, b. The output path is recomputed from whichever file is
// first.
TEST_F(MapConvertTest, RemovingAndReorderingFollowTheSelectionAndTheOutputFollowsTheFirstFile)
{
    const std::string a = WriteText("a.kml", KmlText({{"A", 35, 139}}));
    const std::string b = WriteText("b.gpx", GpxText({{"B", 35.1, 139.1}}));
    const std::string c = WriteText("c.csv", CsvText({{"C", 35.2, 139.2}}));
    ui.AnswerFilesDialog({a, b, c});
    RunFromMenu([&](CFakeWindow& w) {
        w.Click(IDC_MAP_ADD_INPUT);
        w.ChooseRow(IDC_MAP_INPUT_LIST, 2);
        w.Click(IDC_MAP_MOVE_UP);
        EXPECT_THAT(Inputs(w), ElementsAre(a, c, b));
        EXPECT_EQ(w.SelectedRow(IDC_MAP_INPUT_LIST), 1);
        w.Click(IDC_MAP_MOVE_UP);
        EXPECT_THAT(Inputs(w), ElementsAre(c, a, b));
        EXPECT_THAT(Column(w, kName), ElementsAre("C", "A", "B"));
        EXPECT_EQ(w.Text(IDC_MAP_OUTPUT_PATH), dir.File("c.PNT"));
        w.Click(IDC_MAP_MOVE_UP); // already first: nothing moves
        EXPECT_THAT(Inputs(w), ElementsAre(c, a, b));
        w.Click(IDC_MAP_MOVE_DOWN);
        EXPECT_THAT(Inputs(w), ElementsAre(a, c, b));
        w.Click(IDC_MAP_REMOVE_INPUT);
        EXPECT_THAT(Inputs(w), ElementsAre(a, b));
        // c was removed from row 1, and the selection stays at that index, which now holds b.
        // Keeping a row selected lets the remove button be pressed repeatedly.
        EXPECT_EQ(w.SelectedRow(IDC_MAP_INPUT_LIST), 1);
        w.ChooseRow(IDC_MAP_INPUT_LIST, 0);
        w.Click(IDC_MAP_REMOVE_INPUT);
        EXPECT_THAT(Inputs(w), ElementsAre(b));
        EXPECT_EQ(w.Text(IDC_MAP_OUTPUT_PATH), dir.File("b.PNT"));
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), "1 / 250 地点、注意 0 件");
        // No row is chosen before this key: after the removal of row 0 the file left in the list
        // is already selected, and Delete acts on it.
        w.PressListKey(IDC_MAP_INPUT_LIST, {kKeyDelete}); // Delete in the list, as 削除
        EXPECT_TRUE(Inputs(w).empty());
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), "0 / 250 地点");
        // The list is empty by now, so Escape closes without a question and there is no answer to
        // give.
        w.PressEscape();
    });
}

// One drop mixes a good file with five bad paths. The good one must be added, and each bad one
// must get its own box in the order of the drop, so a failure may not stop the files after it.
TEST_F(MapConvertTest, DroppedFilesAreAddedAndAFileThatCannotBeReadIsNamedWithItsReason)
{
    const std::string a = WriteText("a.kml", KmlText({{"A", 35, 139}}));
    const std::string broken = WriteText("broken.gpx", "<gpx><wpt");
    const std::string notes = WriteText("notes.json", "{\"not\": \"geojson\"}");
    const std::string trips = dir.File("trips");
    // A folder named like a GPX file. It shows that the folder check looks at what the path is and
    // not at its extension, since the expected message is the same as for the folder without one.
    const std::string tripsGpx = dir.File("trips.gpx");
    ASSERT_TRUE(std::filesystem::create_directory(trips));
    ASSERT_TRUE(std::filesystem::create_directory(tripsGpx));
    RunFromMenu([&](CFakeWindow& w) {
        w.Drop({a, broken, notes, dir.File("missing.csv"), trips, tripsGpx});
        EXPECT_THAT(Inputs(w), ElementsAre(a));
        EXPECT_TRUE(w.PressEscapeAnswering(IDYES));
    });
    ASSERT_EQ(ui.messageBoxes.size(), 5u);
    // Just the beginning is compared here and for the missing file: the path, a line break and
    // four spaces. The reason after it is left open, while the other three boxes are compared
    // whole.
    EXPECT_THAT(ui.messageBoxes[0].text, StartsWith(broken + "\n    "));
    // A .json says what it is instead: which JSON it is not.
    EXPECT_EQ(ui.messageBoxes[1], MapMessage(notes + "\n    GeoJSON (最上位の type が FeatureCollection、Feature、ジオメトリ) でも "
                                                     "Overpass JSON (最上位に elements の配列) でもない JSON です (最上位は項目 not)"));
    EXPECT_THAT(ui.messageBoxes[2].text, StartsWith(dir.File("missing.csv") + "\n    "));
    EXPECT_EQ(ui.messageBoxes[3], MapMessage(trips + "\n    ファイルではなくフォルダーです"));
    EXPECT_EQ(ui.messageBoxes[4], MapMessage(tripsGpx + "\n    ファイルではなくフォルダーです"));
    // Covers the owner of the two boxes above that were compared by their beginning alone.
    for (const SeenMessageBox& box : ui.messageBoxes) EXPECT_EQ(box.ownerTemplateId, IDD_MAP_DIALOG);
}

// What the readers refuse reaches the user in the window's words: never a command-line
// option, never a parser's own text.
TEST_F(MapConvertTest, AFileRefusedByItsReaderIsNamedInTheWindowsWords)
{
    // The text ends inside an open wpt element on the second line, which is the line number the
    // message must give.
    const std::string cut = WriteText("cut.gpx", "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">\n<wpt lat=\"35\" lon=\"139\">");
    const std::string json = WriteText("cut.geojson", "{\"type\": \"FeatureCollection\",\n \"features\": [");
    const std::string mixed = WriteText("mixed.csv", "name,lat,lon\n\x93\x8C,1,2\n\xFF,1,2\n");
    // The length must be given, as a string built from the bare literal would stop at the first
    // NUL, after one letter. It is 13 characters of two bytes each, 26 in all. There is no byte
    // order mark, so the text is read as single bytes and the NULs turn up inside the first field.
    const std::string utf16 = WriteText("utf16.csv", std::string("n\0a\0m\0e\0,\0l\0a\0t\0,\0l\0o\0n\0\n\0", 26));
    RunFromMenu([&](CFakeWindow& w) {
        w.Drop({cut, json, mixed, utf16});
        EXPECT_TRUE(Inputs(w).empty());
        w.PressEscape();
    });
    EXPECT_EQ(ui.messageBoxes,
              (std::vector{MapMessage(cut + "\n    2 行目: XML として読めません (要素やタグの途中で文書が終わっています)"),
                           MapMessage(json + "\n    2 行目: JSON として読めません (途中で終わっています)"),
                           MapMessage(mixed + "\n    文字コードが UTF-8 でもコードページ 932 (Shift_JIS) でもありません: UTF-8 としては "
                                              "2 行目のバイト \\x93、コードページ 932 としては 3 行目のバイト \\xFF が読めません"
                                              " (UTF-8 で保存し直すと読めます)"),
                           MapMessage(utf16 + "\n    1 行目: 欄に NUL 文字 (0x00) があります"
                                              " (UTF-16 のファイルは、先頭に BOM のあるものを読めます)")}));
}

// Calls the text functions directly, with no window and no fixture. Failures and refusals are
// built by hand, field by field, to reach wordings that would otherwise each need a file of their
// own.
TEST(MapDialogTexts, NameTheControlsAsTheyAreLabelledAndNoCommandLineOption)
{
    EXPECT_EQ(MapControlLabel(IDC_MAP_SPREAD), "全体から均等に選ぶ");
    EXPECT_EQ(MapControlLabel(IDC_MAP_NAME_FIELD), "名前の列"); // a drop-down list: its label's
    // The constructor takes the reader's own sentence, which says "名前にする列". The expected text says
    // "名前の列", the label of the control, so for this kind the sentence is put together from the
    // fields set below and the reader's is not passed on.
    ReadFailure missing("1 行目: 名前にする列「title」がありません (見出し: a, b)");
    missing.kind = ReadFailureKind::missingNameField;
    missing.line = 1;
    missing.field = "title";
    missing.columns = "a, b";
    EXPECT_EQ(ReadFailureText(missing), "1 行目: 名前の列「title」がありません (見出し: a, b)");
    // A GeoJSON's properties and an Overpass export's tags are named as what they are.
    missing.line = 0;
    // With the line set to 0 the text loses its "1 行目" beginning. The place then decides both what
    // the field is missing from and how the list in brackets is called.
    missing.place = NameFieldPlace::property;
    EXPECT_EQ(ReadFailureText(missing), "名前の列「title」がどの地物のプロパティにもありません (プロパティ: a, b)");
    missing.place = NameFieldPlace::tag;
    EXPECT_EQ(ReadFailureText(missing), "名前の列「title」がどのノードのタグにもありません (タグ: a, b)");

    std::vector<std::string> texts;
    // Includes none, the case in which there is no control to suggest, so the refusal's text has
    // to hold up without a hint too.
    for (const ConversionOption option : {ConversionOption::none, ConversionOption::allPoints, ConversionOption::spread,
                                          ConversionOption::skipOutside, ConversionOption::first}) {
        ConversionRefusalReason reason;
        reason.kind = ConversionRefusal::tooMany;
        reason.text = "地点が合わせて 300 個あります";
        reason.helps = option;
        texts.push_back(RefusalText(reason));
    }
    for (const LeftOutReason why : {LeftOutReason::outside, LeftOutReason::beyondFirst, LeftOutReason::notSpread})
        texts.push_back(LeftOutText(why));
    for (const ReadFailureKind kind : {ReadFailureKind::nulInField, ReadFailureKind::unknownEncoding}) {
        ReadFailure failure("2 行目: 読めません");
        failure.kind = kind;
        texts.push_back(ReadFailureText(failure));
    }
    texts.push_back(ReadWarningText({-1, "name", 0, "見出しに名前の列がありません", FileWarningKind::noNameColumn}));
    // A warning's own text is kept and the hint naming the control is added in brackets after it.
    EXPECT_EQ(texts.back(), "見出しに名前の列がありません (名前にする列を選ぶには「名前の列」)");
    // Runs over the eleven texts gathered above: five refusals, three reasons for leaving out, two
    // read failures and one warning. Two hyphens in a row would mean that a command-line option
    // had come through to the window.
    for (const std::string& text : texts) EXPECT_EQ(text.find("--"), std::string::npos) << text;
}

// Runs the conversion twice in one dialog: first without a datum, which must ask and write
// nothing, then with one. The script is registered by hand and not through RunFromMenu because the
// main dialog's own script has to look at its state after the map dialog closes.
TEST_F(MapConvertTest, ConvertAsksForTheDatumThenWritesAndTheMainDialogComesBack)
{
    const std::string kml = WriteText("trip.kml", KmlText({{"東京駅", 35.681236, 139.767125}}));
    ui.AnswerFilesDialog({kml});
    ui.OnModal(IDD_MAP_DIALOG, [&](CFakeWindow& w) {
        w.Click(IDC_MAP_ADD_INPUT);
        w.PressEnter();
        // Enter was pressed with no datum chosen. The question comes up, the focus goes to the
        // first of the two datum buttons so that the user can answer there, and the dialog stays
        // open.
        EXPECT_EQ(ui.messageBoxes, std::vector{MapMessage(kDatumQuestion)});
        EXPECT_EQ(w.Focus(), IDC_MAP_DATUM_TOKYO);
        EXPECT_FALSE(std::filesystem::exists(dir.File("trip.PNT")));
        // The points move with the datum chosen: WGS 84 as in the file, Tokyo shifted.
        w.Click(IDC_MAP_DATUM_WGS84);
        EXPECT_THAT(Column(w, kLatitude), ElementsAre("35.6812360"));
        w.Click(IDC_MAP_DATUM_TOKYO);
        EXPECT_FALSE(w.Checked(IDC_MAP_DATUM_WGS84));
        EXPECT_THAT(Column(w, kLatitude), ElementsAre("35.6779967")); // some 360 m south
        w.PressEnter();
        EXPECT_FALSE(w.IsOpen());
    });
    // Opened from the menu: the box says what was written where, and the main dialog stays.
    bool mainOpen = false;
    EXPECT_EQ(Run({}, [&](CFakeWindow& main) {
                  main.ChooseMenuItem(ID_FILE_MAP_CONVERT);
                  // Taken right after the menu item returns, when the map dialog has already
                  // converted and closed. Opened this way the main dialog must still be there, and
                  // it is Escape that ends the program with 0.
                  mainOpen = main.IsOpen();
                  main.PressEscape();
              }),
              0);
    EXPECT_TRUE(mainOpen);
    // The last box and not the sole one: the datum question came before it.
    EXPECT_EQ(ui.messageBoxes.back(), (SeenMessageBox{"1 地点を書き込みました:\n" + dir.File("trip.PNT"), "終了",
                                                       MessageIcon::None, IDD_MAP_DIALOG}));
    EXPECT_EQ(ui.dialogsShown, (std::vector{IDD_CONVERTER_DIALOG, IDD_MAP_DIALOG}));
    const PointList written = Written(dir.File("trip.PNT"));
    ASSERT_EQ(written.points.size(), 1u);
    EXPECT_EQ(written.points[0].name, "東京駅");
    // The file must hold the shifted latitude that the list showed under the Tokyo datum, not the
    // 35.6812360 of the KML.
    EXPECT_EQ(DegreesText(written.points[0].latitude / kFineCountsPerDegree), "35.6779967");
}

// Six names, each changed in its own way or not at all. Replacing a character and cutting a name
// lose something and earn a note; spelling out a circled number and trimming spaces do not.
TEST_F(MapConvertTest, NamesAreShownAsTheDeviceShowsThemWithTheirNotesCounted)
{
    const std::string longName(40, 'x');
    // The escaped bytes are a single emoji of four bytes in UTF-8. It must become one mark and not
    // four.
    const std::string kml = WriteText("names.kml", KmlText({{"富士山\xF0\x9F\x97\xBB", 35.36, 138.73},
                                                            {longName, 35, 139},
                                                            {"ok", 35, 139},
                                                            {"①番線", 35, 139},
                                                            {"❤️", 35, 139},
                                                            {"  道の駅\u3000", 35, 139}}));
    ui.AnswerFilesDialog({kml});
    RunFromMenu([&](CFakeWindow& w) {
        w.Click(IDC_MAP_ADD_INPUT);
        const std::vector<std::string> names = Column(w, kName);
        ASSERT_EQ(names.size(), 6u);
        EXPECT_EQ(names[0], "富士山〓");
        EXPECT_LT(names[1].size(), longName.size());
        // The exact length is left to the device's limit; what is checked is that the shown name
        // is shorter and is the beginning of the name in the file.
        EXPECT_TRUE(longName.starts_with(names[1]));
        // Spelled, one 〓 for an emoji with its selector, trimmed: as written.
        EXPECT_EQ(names[3], "(1)番線");
        EXPECT_EQ(names[4], "〓");
        EXPECT_EQ(names[5], "道の駅");
        const std::vector<std::string> notes = Column(w, kNote);
        EXPECT_THAT(notes[0], StartsWith("文字「"));
        EXPECT_THAT(notes[0], HasSubstr("〓 にします"));
        EXPECT_THAT(notes[1], HasSubstr("切り詰めます"));
        EXPECT_EQ(notes[2], "");
        EXPECT_EQ(notes[3], "");
        // The heart is written as U+2764 followed by a selector that asks for the emoji form. The
        // note names the heart alone, and the pair gives one replacement mark.
        EXPECT_THAT(notes[4], HasSubstr("文字「❤」(U+2764) は機器で表示できないため 〓 にします"));
        EXPECT_EQ(notes[5], "");
        // The three counted are the replaced emoji, the cut name and the heart.
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), "6 / 250 地点、注意 3 件");
        EXPECT_TRUE(w.PressEscapeAnswering(IDYES));
    });
}

// The fields for icon and voice supply what the file leaves out, and a change in either must reach
// the listed rows at once. The second half checks that a number that cannot be used stops the
// conversion and leaves the dialog open for correction.
TEST_F(MapConvertTest, IconAndVoiceApplyToPointsThatDoNotSayAndTheVoiceRefreshesTheList)
{
    const std::string kml = WriteText("a.kml", KmlText({{"A", 35, 139}}));
    ui.AnswerFilesDialog({kml});
    RunFromMenu([&](CFakeWindow& w) {
        EXPECT_EQ(w.UpDownRange(IDC_MAP_ICON_SPIN), (std::pair{1, 180}));
        EXPECT_EQ(w.ListItems(IDC_MAP_VOICE).size(), 17u);
        w.Click(IDC_MAP_ADD_INPUT);
        w.ChooseRow(IDC_MAP_VOICE, 0);
        EXPECT_THAT(Column(w, kVoice), ElementsAre(w.ListItems(IDC_MAP_VOICE)[0]));
        // The field starts at 1, so two steps up give 3.
        w.Spin(IDC_MAP_ICON_SPIN, +1);
        w.Spin(IDC_MAP_ICON_SPIN, +1);
        EXPECT_THAT(Column(w, kIcon), ElementsAre("3")) << "the column follows the field";
        w.Type(IDC_MAP_ICON_NUMBER, "42");
        EXPECT_THAT(Column(w, kIcon), ElementsAre("42"));
        // What cannot be written as typed is refused, never written as another number.
        w.Click(IDC_MAP_DATUM_WGS84);
        // One value above the range, one below it, an empty field, and digits followed by a
        // letter, which must not be read as 12. The dialog survives each refusal, so the same
        // window serves all four rounds. Selecting the whole text lets the next typing replace it.
        for (const char* typed : {"200", "0", "", "12a"}) {
            w.Type(IDC_MAP_ICON_NUMBER, typed);
            w.PressEnter();
            EXPECT_EQ(ui.messageBoxes.back(), MapMessage("アイコンの番号は 1〜180 で入力してください")) << typed;
            EXPECT_EQ(w.Focus(), IDC_MAP_ICON_NUMBER);
            EXPECT_TRUE(w.WholeTextSelected(IDC_MAP_ICON_NUMBER));
            EXPECT_FALSE(std::filesystem::exists(dir.File("a.PNT")));
        }
        // The upper bound itself is accepted, and the file is checked for it after the dialog has
        // closed.
        w.Type(IDC_MAP_ICON_NUMBER, "180");
        w.PressEnter();
        EXPECT_FALSE(w.IsOpen());
    });
    EXPECT_EQ(Written(dir.File("a.PNT")).points.at(0).icon, 180);
}

// No file is needed, as the headers depend on the datum buttons alone. Before a choice they say
// WGS 84, and they must change both ways when the buttons are switched.
TEST_F(MapConvertTest, TheCoordinateHeadersSayTheDatumTheyAreIn)
{
    RunFromMenu([&](CFakeWindow& w) {
        EXPECT_EQ(w.ColumnTitle(IDC_MAP_POINTS, kLatitude), "緯度 (世界測地系)") << "as the map files hold them";
        w.Click(IDC_MAP_DATUM_TOKYO);
        EXPECT_EQ(w.ColumnTitle(IDC_MAP_POINTS, kLatitude), "緯度 (日本測地系)");
        EXPECT_EQ(w.ColumnTitle(IDC_MAP_POINTS, kLatitude + 1), "経度 (日本測地系)");
        w.Click(IDC_MAP_DATUM_WGS84);
        EXPECT_EQ(w.ColumnTitle(IDC_MAP_POINTS, kLatitude + 1), "経度 (世界測地系)");
        w.PressEscape();
    });
}

// Goes through the check boxes one after another in a single dialog. Each refusal in the summary
// names the box to tick, and ticking it either clears the refusal or leads to the next one.
TEST_F(MapConvertTest, PointsOutsideTheDeviceRefuseUntilSkippedAndTrackPointsNeedAllPoints)
{
    const std::string kml = WriteText("mixed.kml", KmlText({{"London", 51.5, -0.12}, {"Tokyo", 35.68, 139.76}}));
    // A track of 300 points and no waypoint: nothing to write by default, and 50 too many once
    // track points are used.
    const std::string gpx = WriteText("walk.gpx", GpxText({}, 300));
    ui.AnswerFilesDialog({kml});
    ui.AnswerFilesDialog({gpx});
    RunFromMenu([&](CFakeWindow& w) {
        w.Click(IDC_MAP_ADD_INPUT);
        // Each refusal names the check box that lets it through, as the dialog labels it.
        EXPECT_THAT(w.Text(IDC_MAP_SUMMARY), StartsWith("2 / 250 地点、注意 0 件。書き込めません: "));
        EXPECT_THAT(w.Text(IDC_MAP_SUMMARY), EndsWith("の外です (機器に入る地点だけを書き込むには「機器に入らない地点を除く」)"));
        w.Click(IDC_MAP_SKIP_OUTSIDE);
        // The number column counts what will be written, so London's is blank and Tokyo gets 1
        // although it is in the second row.
        EXPECT_THAT(Column(w, kNumber), ElementsAre("", "1"));
        EXPECT_THAT(Column(w, kNote), ElementsAre("機器の範囲の外なので書き込みません", ""));
        // The point outside the device counts as left out and also as a note. Points passed over
        // by spreading, further down, count as left out but not as notes.
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), "1 / 250 地点 (除外 1)、注意 1 件");

        // A file of a track only: no point without all-points; spreading only with it.
        w.ChooseRow(IDC_MAP_INPUT_LIST, 0);
        w.Click(IDC_MAP_REMOVE_INPUT);
        w.Click(IDC_MAP_ADD_INPUT);
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), "0 / 250 地点、注意 0 件。書き込めません: トラック 1 本、300 点のほかに、書き込む地点がありません"
                                           " (トラックやルートの点を地点にするには「ルートとトラックの点も使う」)");
        EXPECT_FALSE(w.IsControlEnabled(IDC_MAP_SPREAD));
        w.Click(IDC_MAP_ALL_POINTS);
        EXPECT_TRUE(w.IsControlEnabled(IDC_MAP_SPREAD));
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), "300 / 250 地点、注意 0 件。書き込めません: "
                                           "地点が合わせて 300 個 (うちトラックとルートの点 300 個) あります。"
                                           "ポイントデータファイルには 250 個までしか入りません"
                                           " (トラックとルートの点から均等に選ぶには「全体から均等に選ぶ」)");
        // Track points have no names of their own, so they are listed under the track's name and
        // their number from 1: index 11 is the twelfth.
        EXPECT_EQ(Column(w, kName)[11], "散歩 12");
        w.Click(IDC_MAP_SPREAD);
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), "250 / 250 地点 (除外 50)、注意 0 件") << "unchecked, of no concern to the file";
        const std::vector<std::string> notes = Column(w, kNote);
        // 300 points with room for 250 leave 50 to be passed over, the same 50 the summary shows.
        EXPECT_EQ(std::ranges::count(notes, "「全体から均等に選ぶ」で選ばれなかったので書き込みません"), 50);
        EXPECT_EQ(notes.front(), ""); // the track's ends are always kept
        EXPECT_EQ(notes.back(), "");
        // Spreading depends on track points being used, so switching those off must also clear the
        // spread box and not just grey it. The old refusal for a file of a track alone then
        // returns.
        w.Click(IDC_MAP_ALL_POINTS);
        EXPECT_FALSE(w.Checked(IDC_MAP_SPREAD));
        EXPECT_FALSE(w.IsControlEnabled(IDC_MAP_SPREAD));
        EXPECT_THAT(w.Text(IDC_MAP_SUMMARY), HasSubstr("書き込む地点がありません"));
        w.PressEscape();
    });
}

// When leaving out what the device cannot hold leaves nothing, the refusal names the check box of
// track points only for a file that has a track.
TEST_F(MapConvertTest, NothingInsideTheDeviceNamesTrackPointsOnlyBesideATrack)
{
    const std::string abroad = WriteText("abroad.kml", KmlText({{"London", 51.5, -0.12}}));
    // The same outside waypoint as in the KML, with a track of three points beside it. The track
    // is the one difference, so the hint expected at the end can come from nothing else.
    const std::string walk = WriteText("walk.gpx", GpxText({{"London", 51.5, -0.12}}, 3));
    ui.AnswerFilesDialog({abroad});
    ui.AnswerFilesDialog({walk});
    RunFromMenu([&](CFakeWindow& w) {
        w.Click(IDC_MAP_ADD_INPUT);
        w.Click(IDC_MAP_SKIP_OUTSIDE);
        // Held in a variable because the second file must give the same text with the hint added
        // after it.
        const std::string nothing = "0 / 250 地点 (除外 1)、注意 1 件。書き込めません: 機器の範囲に入る地点がありません (範囲の外の 1 地点を除きました)";
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), nothing);
        w.ChooseRow(IDC_MAP_INPUT_LIST, 0);
        w.Click(IDC_MAP_REMOVE_INPUT);
        w.Click(IDC_MAP_ADD_INPUT);
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), nothing + " (トラックやルートの点を地点にするには「ルートとトラックの点も使う」)");
        EXPECT_TRUE(w.PressEscapeAnswering(IDYES));
    });
}

TEST_F(MapConvertTest, MoreThan250PointsAreRefusedInAMessageNamingTheOutput)
{
    const std::string kml = WriteText("many.kml", KmlOfCount(251));
    ui.AnswerFilesDialog({kml});
    RunFromMenu([&](CFakeWindow& w) {
        w.Click(IDC_MAP_ADD_INPUT);
        EXPECT_EQ(w.Rows(IDC_MAP_POINTS).size(), 251u);
        // The way out named in the window's words.
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), "251 / 250 地点、注意 0 件。書き込めません: " + kTooMany251);
        // Rows count from 0, so this is row 250, the 251st point and the first for which there is
        // no record left.
        EXPECT_EQ(Column(w, kNote).back(), "250 個を超えるので書き込めません") << "the row past the records marked";
        w.Click(IDC_MAP_DATUM_WGS84);
        w.PressEnter();
        EXPECT_TRUE(w.IsOpen());
        EXPECT_TRUE(w.PressEscapeAnswering(IDYES));
    });
    // The summary's sentence appears again in the box, this time under the path of the output that
    // was not written.
    EXPECT_EQ(ui.messageBoxes, std::vector{MapMessage(dir.File("many.PNT") + "\n    " + kTooMany251)});
    EXPECT_FALSE(std::filesystem::exists(dir.File("many.PNT")));
}

TEST_F(MapConvertTest, AnOutputThatIsAnInputIsRefusedAndABrowsedOutputStaysChosen)
{
    const std::string kml = WriteText("trip.kml", KmlText({{"A", 35, 139}}));
    // A hard link gives one file two names. The output's path differs from the input's, yet
    // writing to it would overwrite the input, so comparing paths as text would not be enough to
    // refuse it.
    std::filesystem::create_hard_link(kml, dir.File("link.PNT"));
    const std::string other = WriteText("other.kml", KmlText({{"B", 35, 139}}));
    ui.AnswerFilesDialog({kml});
    ui.AnswerFileDialog(dir.File("link.PNT"));
    ui.AnswerFilesDialog({other});
    RunFromMenu([&](CFakeWindow& w) {
        w.Click(IDC_MAP_ADD_INPUT);
        w.Click(IDC_MAP_BROWSE_OUTPUT);
        EXPECT_EQ(w.Text(IDC_MAP_OUTPUT_PATH), dir.File("link.PNT"));
        EXPECT_EQ(w.Focus(), IDC_MAP_OUTPUT_PATH);
        w.ChooseRow(IDC_MAP_INPUT_LIST, 0);
        w.Click(IDC_MAP_REMOVE_INPUT);
        w.Click(IDC_MAP_ADD_INPUT);
        EXPECT_EQ(w.Text(IDC_MAP_OUTPUT_PATH), dir.File("link.PNT")); // chosen, so it stays
        w.ChooseRow(IDC_MAP_INPUT_LIST, 0);
        w.Click(IDC_MAP_REMOVE_INPUT);
        // The first input is put back while the chosen output still points at its hard link. This
        // sets up the refusal on Enter below.
        ui.AnswerFilesDialog({kml});
        w.Click(IDC_MAP_ADD_INPUT);
        w.Click(IDC_MAP_DATUM_WGS84);
        w.PressEnter();
        EXPECT_TRUE(w.IsOpen());
        EXPECT_TRUE(w.PressEscapeAnswering(IDYES));
    });
    // The add button was pressed three times and the browse button once, second in order, which is
    // why the save dialog is at index 1.
    ASSERT_EQ(ui.fileDialogs.size(), 4u);
    const SeenFileDialog& save = ui.fileDialogs[1];
    EXPECT_FALSE(save.options.openMode);
    EXPECT_EQ(save.options.title, "出力 ファイル指定");
    EXPECT_EQ(save.options.filter, "出力 ファイル (*.PNT)|*.PNT|すべてのファイル (*.*)|*.*||");
    EXPECT_EQ(save.options.initialFolder, dir.Path() + "/"); // the folder of the first input, as its path was given
    EXPECT_EQ(save.options.initialFileName, "trip.PNT") << "the present output's name";
    EXPECT_EQ(save.options.defaultExtension, "PNT");
    EXPECT_EQ(ui.messageBoxes,
              std::vector{MapMessage(dir.File("link.PNT") + "\n    は入力ファイルと同じファイルです。上書きできません")});
    EXPECT_EQ(ReadFileBytes(kml), ReadFileBytes(dir.File("link.PNT")));
}

// Follows the drop-down list of name fields from its empty state to a written file. Row 0 is the
// automatic choice, so the columns of the table start at row 1 and 住所, the second column, is row
// 2.
TEST_F(MapConvertTest, TheNameFieldListsTheFirstTablesColumnsAndTheChosenOneNamesThePoints)
{
    const std::string csv = WriteText("shelters.csv", "施設・場所名,住所,緯度,経度,洪水,津波\r\n"
                                                      "市民会館,本町1-1,35.1,139.1,1,\r\n"
                                                      "第一小学校,緑町2-3,35.2,139.2,1,1\r\n");
    const std::string gpx = WriteText("walk.gpx", GpxText({{"B", 35.3, 139.3}}));
    ui.AnswerFilesDialog({csv, gpx});
    RunFromMenu([&](CFakeWindow& w) {
        EXPECT_THAT(w.ListItems(IDC_MAP_NAME_FIELD), ElementsAre("自動"));
        EXPECT_FALSE(w.IsControlEnabled(IDC_MAP_NAME_FIELD));
        w.Click(IDC_MAP_ADD_INPUT);
        EXPECT_THAT(w.ListItems(IDC_MAP_NAME_FIELD), ElementsAre("自動", "施設・場所名", "住所", "緯度", "経度", "洪水", "津波"));
        EXPECT_EQ(w.CurrentRow(IDC_MAP_NAME_FIELD), 0);
        EXPECT_TRUE(w.IsControlEnabled(IDC_MAP_NAME_FIELD));
        EXPECT_THAT(Column(w, kName), ElementsAre("市民会館", "第一小学校", "B"));
        w.ChooseRow(IDC_MAP_NAME_FIELD, 2);
        // The choice goes through to the table's points and leaves B alone, because a GPX file has
        // no columns to choose from.
        EXPECT_THAT(Column(w, kName), ElementsAre("本町1-1", "緑町2-3", "B")); // the GPX keeps its own names
        // Reading again for another option keeps the field.
        w.Click(IDC_MAP_ALL_POINTS);
        EXPECT_THAT(Column(w, kName), ElementsAre("本町1-1", "緑町2-3", "B"));
        // An empty cell of the chosen column: the file's name and the point's number, and the
        // reader's warning in a row under the file.
        w.ChooseRow(IDC_MAP_NAME_FIELD, 6);
        // Row 6 is 津波. Its cell is empty for the first point, which becomes "shelters 1", and
        // holds "1" for the second, which is then the name. The fourth entry is not a point but
        // the row of the warning, titled with the file's stem.
        EXPECT_THAT(Column(w, kName), ElementsAre("shelters 1", "1", "B", "shelters"));
        EXPECT_NE(Column(w, kNote).back(), "");
        // Goes back to the address column, so the file written below must follow the last choice
        // and not an earlier one.
        w.ChooseRow(IDC_MAP_NAME_FIELD, 2);
        w.Click(IDC_MAP_DATUM_WGS84);
        w.PressEnter();
        EXPECT_FALSE(w.IsOpen());
    });
    const PointList written = Written(dir.File("shelters.PNT"));
    ASSERT_EQ(written.points.size(), 3u);
    EXPECT_EQ(written.points[0].name, "本町1-1");
    EXPECT_EQ(written.points[1].name, "緑町2-3");
}

// An open-data table with a row whose longitude was typed without its point and no column of
// names: the points that can be read are listed, and under the file two notes say what was
// left out and which control names the points.
TEST_F(MapConvertTest, RowsLeftOutAndAMissingNameColumnAreNotesUnderTheFile)
{
    const std::string csv = WriteText("aed.csv", "NO,所在地,緯度,経度\r\n1,兼六町1,36.5621,136.6626\r\n"
                                                 "2,丸の内1,36.5653,1366594\r\n3,東山1,36.5722,136.6663\r\n");
    ui.AnswerFilesDialog({csv});
    RunFromMenu([&](CFakeWindow& w) {
        w.Click(IDC_MAP_ADD_INPUT);
        w.Click(IDC_MAP_DATUM_WGS84);
        // Two points and then two rows of notes. The third record is called "aed 2": the numbers
        // count the points that were read, not the records of the table.
        EXPECT_THAT(Column(w, kName), ElementsAre("aed 1", "aed 2", "aed", "aed"));
        EXPECT_THAT(Column(w, kNote),
                    ElementsAre("", "",
                                "見出しに名前の列がないため、地点 2 個に「aed 1」のように、ファイルの名前と番号を名前にします"
                                " (見出し: NO, 所在地, 緯度, 経度) (名前にする列を選ぶには「名前の列」)",
                                "緯度か経度を読めない 1 行を読み飛ばします: 3 行目 (3 行目: 経度 1366594 が ±180 度の範囲外です)"));
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), "2 / 250 地点、注意 2 件");
        w.ChooseRow(IDC_MAP_NAME_FIELD, 2); // 所在地
        // Choosing a column for the names makes the note about the missing one go away. The note
        // about the row left out stays, so one "aed" row is still there.
        EXPECT_THAT(Column(w, kName), ElementsAre("兼六町1", "東山1", "aed"));
        EXPECT_TRUE(w.PressEscapeAnswering(IDYES));
    });
}

// The list of fields is the union over the files, in their order and without repeats. A nested
// property is offered by its path, such as location.name. A file added for its GPX points
// contributes no fields.
TEST_F(MapConvertTest, TheNameFieldListsEveryFilesFieldsAndTheChosenOneStaysWhenTheFilesAreReordered)
{
    const std::string json = WriteText("places.geojson",
                                       R"({"type":"FeatureCollection","features":[{"type":"Feature",)"
                                       R"("geometry":{"type":"Point","coordinates":[139.2,35.2]},)"
                                       R"("properties":{"name":"C","location":{"name":"Cafe","address":"X"}}}]})");
    const std::string gpx = WriteText("walk.gpx", GpxText({{"B", 35.3, 139.3}}));
    const std::string csv = WriteText("more.csv", CsvText({{"D", 35.4, 139.4}}));
    ui.AnswerFilesDialog({json, gpx, csv});
    RunFromMenu([&](CFakeWindow& w) {
        w.Click(IDC_MAP_ADD_INPUT);
        // The CSV also has a name column, but name is already listed from the GeoJSON, so it adds
        // just lat and lon at the end.
        EXPECT_THAT(w.ListItems(IDC_MAP_NAME_FIELD), ElementsAre("自動", "name", "location.name", "location.address", "lat", "lon"));
        w.ChooseRow(IDC_MAP_NAME_FIELD, 2);
        EXPECT_THAT(Column(w, kName), ElementsAre("Cafe", "B", "D"));
        // The CSV first: its fields lead, and "location.name" stays chosen for the GeoJSON.
        w.ChooseRow(IDC_MAP_INPUT_LIST, 2);
        w.Click(IDC_MAP_MOVE_UP);
        w.Click(IDC_MAP_MOVE_UP);
        EXPECT_THAT(w.ListItems(IDC_MAP_NAME_FIELD), ElementsAre("自動", "name", "lat", "lon", "location.name", "location.address"));
        // The choice is kept by the field's name and not by its row: location.name was row 2 and
        // is row 4 now that the CSV's fields come first. The points confirm it, as Cafe is still
        // the name used.
        EXPECT_EQ(w.CurrentRow(IDC_MAP_NAME_FIELD), 4);
        EXPECT_THAT(Column(w, kName), ElementsAre("D", "Cafe", "B"));
        // "name", which both tables have, names both; with no table left there is nothing to choose.
        w.ChooseRow(IDC_MAP_NAME_FIELD, 1);
        EXPECT_THAT(Column(w, kName), ElementsAre("D", "C", "B"));
        // The CSV is still selected after its two moves, now at row 0. The first click removes it
        // and the second removes the GeoJSON that took its place, leaving the GPX.
        w.Click(IDC_MAP_REMOVE_INPUT);
        w.Click(IDC_MAP_REMOVE_INPUT);
        EXPECT_THAT(Inputs(w), ElementsAre(gpx));
        EXPECT_THAT(w.ListItems(IDC_MAP_NAME_FIELD), ElementsAre("自動"));
        EXPECT_EQ(w.CurrentRow(IDC_MAP_NAME_FIELD), 0);
        EXPECT_FALSE(w.IsControlEnabled(IDC_MAP_NAME_FIELD));
        EXPECT_TRUE(w.PressEscapeAnswering(IDYES));
    });
    // The closing question answered through PressEscapeAnswering is not expected in this list.
    // Where a test queues its answer with AnswerMessageBox instead, the question is expected
    // there.
    EXPECT_TRUE(ui.messageBoxes.empty());
}

TEST_F(MapConvertTest, APointDataFileNameHoldingAMapFileOpensTheMapDialogAndARealOneKeepsTheRefusal)
{
    const std::string gpx = WriteText("x.PNT", GpxText({{"B", 35.1, 139.1}}));
    const std::string csv = WriteText("y.PNT", CsvText({{"C", 35.2, 139.2}}));
    // The smallest stand for a real point file: the right size, filled with zeros, with the header
    // text at its start. The header is laid over the first bytes, so the size does not change.
    std::string image(kPntFileSize, '\0');
    image.replace(0, kPntHeaderText.size(), kPntHeaderText);
    const std::string real = WriteText("real.PNT", image);
    std::vector<std::string> inputs, names;
    ui.OnModal(IDD_MAP_DIALOG, [&](CFakeWindow& w) {
        inputs = Inputs(w);
        names = Column(w, kName);
        EXPECT_TRUE(w.PressEscapeAnswering(IDYES));
    });
    Run({}, [&](CFakeWindow& w) {
        w.Drop({gpx, csv});
        // The map dialog has opened and closed inside the Drop call by now, and the main dialog
        // has shown no refusal.
        EXPECT_TRUE(ui.messageBoxes.empty());
        w.Drop({real});
        w.PressEscape();
    });
    EXPECT_THAT(inputs, ElementsAre(gpx, csv));
    EXPECT_THAT(names, ElementsAre("B", "C"));
    EXPECT_EQ(ui.messageBoxes,
              std::vector{DialogMessage("入力ファイルのファイルタイプが違います。\n拡張子[.mem]のファイルを選択して下さい。", "Error",
                                        MessageIcon::Warning)});
    // The map dialog appears once, so the drop of the real point file did not open it.
    EXPECT_EQ(ui.dialogsShown, (std::vector{IDD_CONVERTER_DIALOG, IDD_MAP_DIALOG}));
}

// With no points to lose, Escape closes the map dialog without a question, and the main dialog
// underneath is still open.
TEST_F(MapConvertTest, EscapeReturnsToTheMainDialog)
{
    bool mainOpenAfter = false;
    ui.OnModal(IDD_MAP_DIALOG, [](CFakeWindow& w) { w.PressEscape(); });
    Run({}, [&](CFakeWindow& w) {
        w.ChooseMenuItem(ID_FILE_MAP_CONVERT);
        mainOpenAfter = w.IsOpen();
        w.PressEscape();
    });
    EXPECT_TRUE(mainOpenAfter);
    EXPECT_TRUE(ui.messageBoxes.empty());
}

// キャンセル, Esc and the close box all end the dialog without converting: with points in the
// list each asks first, No leaving everything as it was, Yes closing as Esc always did.
TEST_F(MapConvertTest, ClosingWithPointsInTheListAsksAndNoKeepsThemAsTheyWere)
{
    // One way of closing and the name it gets in failure output. A plain function pointer is
    // enough because the lambdas below capture nothing.
    struct CloseCase {
        const char* way;
        void (*close)(CFakeWindow&);
    };
    const CloseCase cases[] = {
        {"キャンセル", [](CFakeWindow& w) { w.Click(IDCANCEL); }},
        {"Esc", [](CFakeWindow& w) { w.PressEscape(); }},
        {"close box", [](CFakeWindow& w) { w.PressCloseBox(); }},
    };
    const std::string kml = WriteText("trip.kml", KmlText({{"東京駅", 35.681236, 139.767125}, {"皇居", 35.685175, 139.7528}}));
    // The count is 2 although one of the two points is unchecked before closing: the question is
    // about the points in the list, not about those that would be written.
    const SeenMessageBox question{"変換していない地点が 2 個あります。閉じてもよろしいですか?", kAppName, MessageIcon::Warning,
                                  IDD_MAP_DIALOG, MessageButtons::YesNo};
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.way);
        // The backend is shared by the three rounds, so boxes seen in an earlier one must go
        // before the lists are compared.
        ui.messageBoxes.clear();
        bool openAfterNo = false, mainOpenAfter = false;
        ui.AnswerFilesDialog({kml});
        ui.OnModal(IDD_MAP_DIALOG, [&](CFakeWindow& w) {
            w.Click(IDC_MAP_ADD_INPUT);
            // Unchecks one row, selects another and types an icon, so that the state differs from
            // that of a freshly filled dialog. Otherwise a dialog that reset itself on No would
            // pass unnoticed.
            w.ClickRowCheck(IDC_MAP_POINTS, 1);
            w.SelectRows(IDC_MAP_POINTS, {0});
            w.Type(IDC_MAP_ICON_NUMBER, "7");
            const auto rows = w.Rows(IDC_MAP_POINTS);
            const int focus = w.Focus();

            ui.AnswerMessageBox(IDNO);
            c.close(w);
            openAfterNo = w.IsOpen();
            EXPECT_EQ(ui.messageBoxes, std::vector{question});
            EXPECT_EQ(w.Rows(IDC_MAP_POINTS), rows);
            EXPECT_EQ(w.CheckedRows(IDC_MAP_POINTS), std::vector{0});
            EXPECT_EQ(w.SelectedRows(IDC_MAP_POINTS), std::vector{0});
            EXPECT_EQ(w.Text(IDC_MAP_ICON_NUMBER), "7");
            // Clicking the cancel button moves the focus onto it, while Esc and the close box
            // leave the focus where it was. The string is built so that the text is compared and
            // not the two pointers.
            EXPECT_EQ(w.Focus(), c.way == std::string("キャンセル") ? IDCANCEL : focus);

            ui.AnswerMessageBox(IDYES);
            c.close(w);
            EXPECT_FALSE(w.IsOpen());
        });
        Run({}, [&](CFakeWindow& w) {
            w.ChooseMenuItem(ID_FILE_MAP_CONVERT);
            mainOpenAfter = w.IsOpen();
            w.PressEscape();
        });
        EXPECT_TRUE(openAfterNo);
        EXPECT_TRUE(mainOpenAfter) << "Yes ends the map dialog only";
        EXPECT_EQ(ui.messageBoxes, (std::vector{question, question}));
        // Two answers were queued and two questions came. An answer left over would mean that one
        // of the closings had not asked.
        EXPECT_TRUE(ui.AllMessageBoxesAnswered());
        EXPECT_FALSE(std::filesystem::exists(dir.File("trip.PNT"))) << "nothing is converted";
    }
}

// The map dialog is the first and sole window here, so it has no owner. As the file is already
// listed, the focus starts on the datum, the next thing to be chosen, and not on the add button as
// in an empty dialog.
TEST_F(MapConvertTest, AMapFileOnTheCommandLineOpensTheMapDialogAlone)
{
    const std::string kml = WriteText("trip.kml", KmlText({{"A", 35, 139}}));
    std::vector<std::string> inputs;
    ui.OnModal(IDD_MAP_DIALOG, [&](CFakeWindow& w) {
        inputs = Inputs(w);
        EXPECT_EQ(w.OwnerTemplateId(), 0);
        EXPECT_EQ(w.Focus(), IDC_MAP_DATUM_TOKYO);
        EXPECT_TRUE(w.PressEscapeAnswering(IDYES));
    });
    app.Run({"/usr/bin/tavrik", kml});
    EXPECT_THAT(inputs, ElementsAre(kml));
    EXPECT_EQ(ui.dialogsShown, std::vector{IDD_MAP_DIALOG});
}

// The registered command of map files passes the file after the one-file switch: a comma in
// its name does not cut it short, whether or not the file is still there.
TEST_F(MapConvertTest, AMapFileAfterTheOneFileSwitchOpensTheMapDialogWithItsWholePath)
{
    const std::string gpx = WriteText("walk,1.gpx", GpxText({{"B", 35.1, 139.1}}));
    std::vector<std::string> inputs;
    ui.OnModal(IDD_MAP_DIALOG, [&](CFakeWindow& w) {
        inputs = Inputs(w);
        EXPECT_TRUE(w.PressEscapeAnswering(IDYES));
    });
    app.Run({"/usr/bin/tavrik", "--file", gpx});
    EXPECT_THAT(inputs, ElementsAre(gpx));
    EXPECT_TRUE(ui.messageBoxes.empty());

    // A file gone by then is named whole in the map dialog's message.
    const std::string gone = dir.File("gone,2.kml");
    // A second backend and program, so that the dialogs and boxes of the run above are not counted
    // in this one. The file does not exist, the list stays empty, and Escape needs no answer.
    CFakeWindowBackend fresh;
    CConverterApp program(fresh, clock);
    fresh.OnModal(IDD_MAP_DIALOG, [&](CFakeWindow& w) { w.PressEscape(); });
    program.Run({"/usr/bin/tavrik", "--file", gone});
    EXPECT_EQ(fresh.dialogsShown, std::vector{IDD_MAP_DIALOG});
    ASSERT_EQ(fresh.messageBoxes.size(), 1u);
    EXPECT_THAT(fresh.messageBoxes[0].text, StartsWith(gone + "\n    "));
}

// The archives of tests/support/make_zip_shapes.py: a map site's export and an encrypted one.
TEST_F(MapConvertTest, AKmzOnTheCommandLineListsThePointsOfItsDocumentAndAnEncryptedOneIsRefused)
{
    const std::string kmz = dir.File("旅の地図.kmz");
    WriteFileBytes(kmz, ReadFileBytes(TAVRIK_ZIP_SHAPES_DIR "/map-export.kmz"));
    const std::string locked = dir.File("locked.kmz");
    WriteFileBytes(locked, ReadFileBytes(TAVRIK_ZIP_SHAPES_DIR "/encrypted.kmz"));
    std::vector<std::string> names;
    // The names are taken before the encrypted archive is dropped, so they are those of the
    // archive from the command line. The list of inputs afterwards shows that the refused one was
    // not added.
    ui.OnModal(IDD_MAP_DIALOG, [&](CFakeWindow& w) {
        names = Column(w, kName);
        w.Drop({locked});
        EXPECT_THAT(Inputs(w), ElementsAre(kmz));
        EXPECT_TRUE(w.PressEscapeAnswering(IDYES));
    });
    app.Run({"/usr/bin/tavrik", kmz});
    EXPECT_THAT(names, ElementsAre("東京駅", "大阪城", "那覇"));
    EXPECT_EQ(ui.messageBoxes, std::vector{MapMessage(locked + "\n    KMZ の中の doc.kml は暗号化されています")});
}

// The .json extension alone does not settle where a file goes. A FeatureCollection opens the map
// dialog along with the GPX, while an empty object is turned away by the main dialog with its own
// message.
TEST_F(MapConvertTest, AMapFileDroppedOnTheMainDialogOpensTheMapDialogWithIt)
{
    const std::string gpx = WriteText("walk.gpx", GpxText({{"B", 35.1, 139.1}}));
    const std::string json = WriteText("places.json", R"({"type":"FeatureCollection","features":[{"type":"Feature",)"
                                                      R"("geometry":{"type":"Point","coordinates":[139.2,35.2]},"properties":{"name":"C"}}]})");
    const std::string notes = WriteText("notes.json", "{}");
    std::vector<std::string> inputs;
    ui.OnModal(IDD_MAP_DIALOG, [&](CFakeWindow& w) {
        inputs = Inputs(w);
        EXPECT_TRUE(w.PressEscapeAnswering(IDYES));
    });
    Run({}, [&](CFakeWindow& w) {
        w.Drop({gpx, json});
        EXPECT_TRUE(w.IsOpen());
        EXPECT_TRUE(ui.messageBoxes.empty());
        w.Drop({notes}); // a .json of another content keeps the main dialog's refusal
        w.PressEscape();
    });
    EXPECT_THAT(inputs, ElementsAre(gpx, json));
    EXPECT_EQ(ui.messageBoxes,
              std::vector{DialogMessage("入力ファイルのファイルタイプが違います。\n拡張子[.mem]のファイルを選択して下さい。", "Error",
                                        MessageIcon::Warning)});
}

// Opened by a drop, a conversion ends the program as the main dialog's own does.
TEST_F(MapConvertTest, AConversionOfFilesDroppedOnTheMainDialogEndsTheProgram)
{
    const std::string gpx = WriteText("walk.gpx", GpxText({{"B", 35.1, 139.1}}));
    ui.OnModal(IDD_MAP_DIALOG, [&](CFakeWindow& w) {
        w.Click(IDC_MAP_DATUM_WGS84);
        w.PressEnter();
    });
    // Starts as true so that the false expected below can come from nothing but the script having
    // run and found the dialog closed.
    bool mainOpen = true;
    EXPECT_EQ(Run({}, [&](CFakeWindow& w) {
                  w.Drop({gpx});
                  mainOpen = w.IsOpen();
              }),
              0);
    EXPECT_FALSE(mainOpen);
    // The closing text differs from that of a dialog opened by the menu: it gives no count and no
    // path, and the main dialog is gone after it.
    EXPECT_EQ(ui.messageBoxes, std::vector{(SeenMessageBox{"変換が終了しました。\nOKボタンを押して下さい。", "終了",
                                                            MessageIcon::None, IDD_MAP_DIALOG})});
    EXPECT_EQ(Written(dir.File("walk.PNT")).points.size(), 1u);
}

} // namespace
} // namespace tavrik::testing

namespace tavrik::testing {
namespace {

// Adds a reader of names to the fixture above. The tests on it check which points reach the file
// and in what order.
class MapChoosingTest : public MapConvertTest {
protected:
    // The names come in the order of the file's records, so comparing them checks both the choice
    // of points and their order.
    std::vector<std::string> WrittenNames(const std::string& path)
    {
        std::vector<std::string> names;
        for (const Point& p : Written(path).points) names.push_back(p.name);
        return names;
    }
};

TEST_F(MapChoosingTest, UncheckedPointsAreNotWrittenAndSpaceTogglesEverySelectedRow)
{
    const std::string kml = WriteText("trip.kml", KmlText({{"A", 35, 139}, {"B", 35.1, 139.1}, {"C", 35.2, 139.2}, {"D", 35.3, 139.3}}));
    ui.AnswerFilesDialog({kml});
    RunFromMenu([&](CFakeWindow& w) {
        w.Click(IDC_MAP_ADD_INPUT);
        w.ClickRowCheck(IDC_MAP_POINTS, 1);
        EXPECT_EQ(w.CheckedRows(IDC_MAP_POINTS), (std::vector<int>{0, 2, 3}));
        EXPECT_THAT(Column(w, kNumber), ElementsAre("1", "", "2", "3")) << "the numbers are the records'";
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), "3 / 250 地点 (除外 1)、注意 0 件");
        // Space gives every selected row the opposite of the focused row's check.
        w.SelectRows(IDC_MAP_POINTS, {2, 3}, 3);
        // The focused row 3 is checked, so rows 2 and 3 are both unchecked. With row 1 already
        // off, row 0 is the one left.
        w.PressSpace(IDC_MAP_POINTS);
        EXPECT_EQ(w.CheckedRows(IDC_MAP_POINTS), (std::vector<int>{0}));
        EXPECT_EQ(w.SelectedRows(IDC_MAP_POINTS), (std::vector<int>{2, 3})) << "the selection outlives the refresh";
        w.PressSelectAll(IDC_MAP_POINTS);
        w.ChooseRowMenuItem(IDC_MAP_POINTS, 0, ID_MAP_UNCHECK_POINTS);
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), "0 / 250 地点 (除外 4)、注意 0 件。書き込めません: 書き込む地点がありません"
                                           " (書き込む地点にチェックを付けてください)");
        w.ChooseRowMenuItem(IDC_MAP_POINTS, 3, ID_MAP_CHECK_POINTS); // the menu of a selected row: all of them
        EXPECT_EQ(w.CheckedRows(IDC_MAP_POINTS), (std::vector<int>{0, 1, 2, 3}));
        // All four were checked again, so clicking the boxes of A and C takes them out and leaves
        // B and D for the file.
        w.ClickRowCheck(IDC_MAP_POINTS, 0);
        w.ClickRowCheck(IDC_MAP_POINTS, 2);
        w.Click(IDC_MAP_DATUM_WGS84);
        w.PressEnter();
    });
    EXPECT_THAT(WrittenNames(dir.File("trip.PNT")), ElementsAre("B", "D"));
}

// 300 points stay refused until the user brings the number down. Unchecking the last 50 by hand is
// enough, and the file then ends with the 250th point.
TEST_F(MapChoosingTest, MoreThan250CheckedAreRefusedUntilUncheckedAndTheRefusedRowsAreMarked)
{
    const std::string kml = WriteText("many.kml", KmlOfCount(300));
    ui.AnswerFilesDialog({kml});
    RunFromMenu([&](CFakeWindow& w) {
        w.Click(IDC_MAP_ADD_INPUT);
        EXPECT_THAT(w.Text(IDC_MAP_SUMMARY), StartsWith("300 / 250 地点、注意 0 件。書き込めません: "));
        EXPECT_THAT(w.Text(IDC_MAP_SUMMARY), HasSubstr("チェックを外すか、「近い順」で近い順に選ぶか、「重複を除く」で重複を除いてください"));
        const std::vector<std::string> notes = Column(w, kNote);
        EXPECT_EQ(notes[249], "");
        EXPECT_EQ(notes[250], "250 個を超えるので書き込めません");
        EXPECT_EQ(Column(w, kName)[299], "地点 300") << "the device's names, though nothing is written";
        std::vector<int> last;
        // Rows 250 to 299, the 50 past the limit. They are all still checked, so one press of
        // Space unchecks the lot.
        for (int row = 250; row < 300; ++row) last.push_back(row);
        w.SelectRows(IDC_MAP_POINTS, last);
        w.PressSpace(IDC_MAP_POINTS);
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), "250 / 250 地点 (除外 50)、注意 0 件");
        w.Click(IDC_MAP_DATUM_WGS84);
        w.PressEnter();
        EXPECT_FALSE(w.IsOpen());
    });
    const std::vector<std::string> names = WrittenNames(dir.File("many.PNT"));
    ASSERT_EQ(names.size(), 250u);
    EXPECT_EQ(names.back(), "地点 250");
}

// A file of more points than the list holds: the first thousand listed and the rest counted, or
// with a place the thousand nearest, read again from the file.
TEST_F(MapChoosingTest, AFileOfMorePointsThanTheListHoldsListsAThousandAndCountsTheRest)
{
    const std::string kml = WriteText("long.kml", KmlOfCount(1500));
    ui.AnswerFilesDialog({kml});
    RunFromMenu([&](CFakeWindow& w) {
        w.Click(IDC_MAP_ADD_INPUT);
        EXPECT_EQ(w.GetRowCount(IDC_MAP_POINTS), 1000);
        EXPECT_THAT(w.Text(IDC_MAP_SUMMARY), StartsWith("1000 / 250 地点 (除外 500)、注意 0 件。書き込めません: "));
        EXPECT_EQ(Column(w, kName).back(), "地点 1000");
        w.Type(IDC_MAP_PLACE, "36.4,140.4");
        EXPECT_EQ(w.GetRowCount(IDC_MAP_POINTS), 1000);
        EXPECT_THAT(Column(w, kName)[0], "地点 1401");
        // With a place given, the 250 nearest are checked by themselves and nothing is refused.
        // The 1250 left out are the 750 other rows in the list and the 500 points not listed. The
        // nearest, 地点 1401, was beyond the first thousand, and it must lead the file as well.
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), "250 / 250 地点 (除外 1250)、注意 0 件");
        w.Click(IDC_MAP_DATUM_WGS84);
        w.PressEnter();
    });
    const std::vector<std::string> names = WrittenNames(dir.File("long.PNT"));
    ASSERT_EQ(names.size(), 250u);
    EXPECT_EQ(names.front(), "地点 1401");
}

// One dialog goes through place, range, duplicates, unreadable input, the row menu, the key and
// sorting, each step building on the settings before it. The points are 0.01 degrees of latitude
// apart, about 1.1 km, and lie in the file from far to near so that a reordering shows.
TEST_F(MapChoosingTest, NearestFirstToATypedPlaceWithinARangeChecksAndOrdersWhatIsWritten)
{
    // Along a line north of Tokyo station: 0, 1.1, 2.2, 3.3 km and a repeat of the first.
    const std::string kml = WriteText("near.kml", KmlText({{"far", 35.711, 139.767},
                                                           {"mid", 35.701, 139.767},
                                                           {"near", 35.691, 139.767},
                                                           {"here", 35.681, 139.767},
                                                           {"here", 35.681, 139.767}}));
    ui.AnswerFilesDialog({kml});
    RunFromMenu([&](CFakeWindow& w) {
        w.Click(IDC_MAP_ADD_INPUT);
        EXPECT_THAT(Column(w, kDistance), ElementsAre("", "", "", "", "")) << "no place, no distance";
        w.Type(IDC_MAP_PLACE, "35.681,139.767");
        EXPECT_THAT(Column(w, kName), ElementsAre("here", "here", "near", "mid", "far"));
        EXPECT_THAT(Column(w, kDistance), ElementsAre("0 m", "0 m", "1.1 km", "2.2 km", "3.3 km"));
        w.Type(IDC_MAP_WITHIN, "2.5");
        // 2.5 km takes in mid at 2.2 km and leaves out far at 3.3 km. That row stays in the list,
        // unchecked and with a note.
        EXPECT_EQ(w.CheckedRows(IDC_MAP_POINTS), (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(Column(w, kNote)[4], "指定の範囲より遠いので書き込みません");
        w.Click(IDC_MAP_DROP_DUPLICATES);
        EXPECT_EQ(w.CheckedRows(IDC_MAP_POINTS), (std::vector<int>{0, 2, 3}));
        EXPECT_EQ(Column(w, kNote)[1], "前の地点と同じ名前で同じ場所なので書き込みません");
        // Left out are the second "here", as a repeat, and far, for its distance. Neither adds to
        // the notes counted.
        EXPECT_EQ(w.Text(IDC_MAP_SUMMARY), "3 / 250 地点 (除外 2)、注意 0 件");
        // What does not read is said, and chooses nothing.
        w.Type(IDC_MAP_WITHIN, "2,5");
        EXPECT_THAT(w.Text(IDC_MAP_SUMMARY), EndsWith("。範囲 (km)は 0 より大きい km の数で入力してください"));
        // The range is emptied first, so the next message can be about the place alone.
        w.Type(IDC_MAP_WITHIN, "");
        w.Type(IDC_MAP_PLACE, "35.681");
        EXPECT_THAT(w.Text(IDC_MAP_SUMMARY), HasSubstr("近い順の場所は 緯度,経度"));
        EXPECT_THAT(Column(w, kName), ElementsAre("far", "mid", "near", "here", "here")) << "the files' order again";
        // From a row's menu: nearest first from that point.
        w.ChooseRowMenuItem(IDC_MAP_POINTS, 0, ID_MAP_NEAR_THIS_POINT);
        EXPECT_EQ(w.Text(IDC_MAP_PLACE), "35.7110000,139.7670000");
        EXPECT_THAT(Column(w, kName), ElementsAre("far", "mid", "near", "here", "here"));
        EXPECT_THAT(Column(w, kDistance), ElementsAre("0 m", "1.1 km", "2.2 km", "3.3 km", "3.3 km"));
        // And by its key, with the focus in the list.
        w.ChooseRow(IDC_MAP_POINTS, 3);
        w.PressListKey(IDC_MAP_POINTS, {'N', true});
        EXPECT_EQ(w.Text(IDC_MAP_PLACE), "35.6810000,139.7670000");
        w.ClickHeader(IDC_MAP_POINTS, kName);
        EXPECT_THAT(Column(w, kName), ElementsAre("far", "here", "here", "mid", "near")) << "the repeat left out sorts too";
        w.Click(IDC_MAP_DATUM_WGS84);
        w.PressEnter();
    });
    // The file follows the order on the screen, here by name. Duplicates are still being dropped,
    // so "here" is written once though it is listed twice.
    EXPECT_THAT(WrittenNames(dir.File("near.PNT")), ElementsAre("far", "here", "mid", "near"));
}

} // namespace
} // namespace tavrik::testing

namespace tavrik::testing {
namespace {

using MapEditTest = MapChoosingTest;

// Three scripts are nested: the main dialog opens the map dialog, and F2 in it opens the edit
// dialog. An edit has to show in the preview under the field, then in the list, and finally in the
// file.
TEST_F(MapEditTest, F2EditsARowsNameShownAsTheDeviceWillHoldItAndTheFileHoldsTheEdit)
{
    const std::string kml = WriteText("trip.kml", KmlText({{"A", 35, 139}, {"B", 35.1, 139.1}}));
    ui.AnswerFilesDialog({kml});
    ui.OnModal(IDD_POINT_EDIT_DIALOG, [&](CFakeWindow& edit) {
        EXPECT_EQ(edit.Text(IDC_POINT_NAME), "B");
        EXPECT_EQ(edit.Focus(), IDC_POINT_NAME);
        EXPECT_EQ(edit.Text(IDC_POINT_ICON), "1");
        EXPECT_EQ(edit.ListItems(IDC_POINT_VOICE).size(), 17u);
        // The name has 22 characters and the device takes 20, so the preview loses the last two.
        edit.Type(IDC_POINT_NAME, "東京スカイツリー展望デッキ天望回廊入口前広場");
        EXPECT_EQ(edit.Text(IDC_POINT_NAME_ON_DEVICE), "機器では「東京スカイツリー展望デッキ天望回廊入口前」 (20 文字で切れます)");
        edit.Type(IDC_POINT_NAME, "富士山\xF0\x9F\x97\xBB");
        EXPECT_EQ(edit.Text(IDC_POINT_NAME_ON_DEVICE), "機器では「富士山〓」 (〓 は機器で表示できない文字)");
        edit.Type(IDC_POINT_ICON, "40");
        edit.PressEnter();
    });
    RunFromMenu([&](CFakeWindow& w) {
        w.Click(IDC_MAP_ADD_INPUT);
        w.ChooseRow(IDC_MAP_POINTS, 1);
        // Plays the edit script to its end before returning, so the list below already shows the
        // result.
        w.PressF2(IDC_MAP_POINTS);
        EXPECT_THAT(Column(w, kName), ElementsAre("A", "富士山〓"));
        EXPECT_THAT(Column(w, kIcon), ElementsAre("1", "40"));
        EXPECT_THAT(Column(w, kNote)[1], HasSubstr("〓 にします"));
        w.Click(IDC_MAP_DATUM_WGS84);
        w.PressEnter();
    });
    const PointList written = Written(dir.File("trip.PNT"));
    ASSERT_EQ(written.points.size(), 2u);
    EXPECT_EQ(written.points[1].name, "富士山〓");
    EXPECT_EQ(written.points[1].icon, 40);
    // The first row was not selected, so the edit must leave its icon at the default of 1.
    EXPECT_EQ(written.points[0].icon, 1);
}

TEST_F(MapEditTest, AnIconOrVoiceChosenForSeveralRowsSetsThemAllAndLeavesTheirNames)
{
    const std::string kml = WriteText("trip.kml", KmlText({{"A", 35, 139}, {"B", 35.1, 139.1}, {"C", 35.2, 139.2}}));
    ui.AnswerFilesDialog({kml});
    int opened = 0;
    // One script serves all three openings of the edit dialog, told apart by the counter. The
    // cases must stay in step with the order in which the map dialog's script below opens it.
    ui.OnModal(IDD_POINT_EDIT_DIALOG, [&](CFakeWindow& edit) {
        switch (++opened) {
        case 1: // rows A and C
            EXPECT_FALSE(edit.IsControlEnabled(IDC_POINT_NAME));
            EXPECT_EQ(edit.Text(IDC_POINT_ICON), "1") << "the icon they share";
            edit.Type(IDC_POINT_ICON, "5");
            edit.ChooseRow(IDC_POINT_VOICE, 0); // 音声無し, the first of the table
            edit.PressEnter();
            break;
        case 2: // row B alone
            EXPECT_TRUE(edit.IsControlEnabled(IDC_POINT_NAME));
            // 181 is one past the highest icon. The refusal keeps the dialog open with the focus
            // on the field, and Escape then drops the edit, so row B must come out unchanged.
            edit.Type(IDC_POINT_ICON, "181");
            edit.PressEnter();
            EXPECT_EQ(ui.messageBoxes.back().text, "アイコンの番号は 1〜180 で入力してください");
            EXPECT_EQ(edit.Focus(), IDC_POINT_ICON);
            edit.PressEscape();
            break;
        default: // all three: their icons and voices differ, and stay as they are
            // The rows have the icons 5, 1 and 5 by now. A blank field and the extra first entry
            // in the voice list stand for a mixed value, and accepting them as they are must
            // change nothing.
            EXPECT_EQ(edit.Text(IDC_POINT_ICON), "");
            EXPECT_EQ(edit.ListItems(IDC_POINT_VOICE).front(), "(変えない)");
            EXPECT_EQ(edit.CurrentRow(IDC_POINT_VOICE), 0);
            edit.PressEnter();
            break;
        }
    });
    RunFromMenu([&](CFakeWindow& w) {
        w.Click(IDC_MAP_ADD_INPUT);
        const std::string silent = w.ListItems(IDC_MAP_VOICE)[0];
        w.SelectRows(IDC_MAP_POINTS, {0, 2});
        // The menu is opened on row 2, which is part of the selection, so the edit covers both
        // selected rows, A and C.
        w.ChooseRowMenuItem(IDC_MAP_POINTS, 2, ID_MAP_EDIT_POINTS);
        EXPECT_THAT(Column(w, kVoice), ElementsAre(silent, "ファンファーレ", silent));
        EXPECT_THAT(Column(w, kIcon), ElementsAre("5", "1", "5"));
        EXPECT_THAT(Column(w, kName), ElementsAre("A", "B", "C"));
        // A double-click on a row outside the selection edits that row alone.
        w.DoubleClickRow(IDC_MAP_POINTS, 1);
        EXPECT_THAT(Column(w, kIcon), ElementsAre("5", "1", "5")) << "cancelled";
        w.PressSelectAll(IDC_MAP_POINTS);
        w.PressF2(IDC_MAP_POINTS);
        // Confirms that all three cases of the edit script ran. Without it, an F2 that opened
        // nothing would also leave the columns unchanged.
        EXPECT_EQ(opened, 3);
        EXPECT_THAT(Column(w, kIcon), ElementsAre("5", "1", "5"));
        EXPECT_THAT(Column(w, kVoice), ElementsAre(silent, "ファンファーレ", silent));
        EXPECT_TRUE(w.PressEscapeAnswering(IDYES));
    });
}

} // namespace
} // namespace tavrik::testing
