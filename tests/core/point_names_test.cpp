// Names from the fields open data uses, the field --name-field names, and the file's name for
// points without one: the GeoJSON and the CSV reader alike.
#include <gtest/gtest.h>

#include "core/formats/csv/csv_reader.h"
#include "core/formats/geojson/geojson_reader.h"
#include "tests/support/read_failures.h"

namespace tavrik {
namespace {

const CFixedTimeZone kJapan(9 * 60);

constexpr int kShelters = 260;

bool HasName(int k) { return k % 50 != 7; } // 7, 57, 107, 157, 207, 257 have none

// As the national shelter data set publishes a municipality: the name in 施設・場所名, the
// hazards as 1 or null.
std::string ShelterGeoJson()
{
    std::string json = R"({"type":"FeatureCollection","name":"shelters","features":[)";
    for (int k = 0; k < kShelters; ++k) {
        json += std::string(k ? "," : "") + R"({"type":"Feature","properties":{"NO":)" + std::to_string(k + 1) +
                R"(,"施設・場所名":)" + (HasName(k) ? "\"避難所" + std::to_string(k + 1) + "\"" : std::string(k % 2 ? "null" : "\"\"")) +
                R"(,"住所":"那覇市)" + std::to_string(k) + R"(","洪水":1,"津波":null,"備考":{"地区":"地区)" + std::to_string(k % 9) +
                R"("}},"geometry":{"type":"Point","coordinates":[127.68,26.21]}})";
    }
    return json + "]}";
}

PointList ReadGeoJson(const std::string& json, PointReadOptions options)
{
    PointList list;
    EXPECT_EQ(CGeoJsonReader(kJapan, std::move(options)).Read(json, list), std::nullopt);
    return list;
}

TEST(PointNames, GeoJsonShelterNamesComeFromTheirFieldOrTheFileWithOneWarning)
{
    PointReadOptions options;
    options.fileName = "shelters";
    const PointList list = ReadGeoJson(ShelterGeoJson(), options);
    ASSERT_EQ(list.points.size(), static_cast<std::size_t>(kShelters)); // the reader keeps all; convert counts them
    for (int k = 0; k < kShelters; ++k)
        EXPECT_EQ(list.points[k].name, HasName(k) ? "避難所" + std::to_string(k + 1) : "shelters " + std::to_string(k + 1)) << k;
    ASSERT_EQ(list.warnings.size(), 1u);
    EXPECT_EQ(list.warnings[0].message, "名前のない地点が 6 個あります。「shelters 8」のように、ファイルの名前と番号を名前にします");
}

TEST(PointNames, NameFieldPicksAPropertyOrANestedOneByItsExactName)
{
    const struct {
        const char* field;
        std::string first; // the name of the first point
        std::string eighth;
    } cases[] = {
        {"住所", "那覇市0", "那覇市7"},
        {"備考.地区", "地区0", "地区7"},
        {"NO", "1", "8"},                  // a number, as JSON writes it
        {"施設・場所名", "避難所1", "s 8"}, // exactly that field, empty: the file's name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        PointReadOptions options;
        options.nameField = c.field;
        options.fileName = "s";
        const PointList list = ReadGeoJson(ShelterGeoJson(), options);
        ASSERT_EQ(list.points.size(), static_cast<std::size_t>(kShelters));
        EXPECT_EQ(list.points[0].name, c.first);
        EXPECT_EQ(list.points[7].name, c.eighth);
    }

    // A field no feature has is refused, as a CSV's missing column is, listing the properties.
    for (const char* field : {"住 所", "洪水.x", "備考"}) {
        SCOPED_TRACE(field);
        PointReadOptions options;
        options.nameField = field;
        PointList list;
        const std::optional<ReadFailure> missing = CGeoJsonReader(kJapan, options).Read(ShelterGeoJson(), list);
        ASSERT_TRUE(missing);
        EXPECT_EQ(missing->kind, ReadFailureKind::missingNameField);
        EXPECT_EQ(missing->place, NameFieldPlace::property);
        EXPECT_EQ(missing->field, field);
        EXPECT_EQ(missing->columns, "NO, 施設・場所名, 住所, 洪水, 津波, 備考.地区");
        EXPECT_EQ(missing->text, "名前にする「" + std::string(field) +
                                     "」がどの地物のプロパティにもありません (プロパティ: NO, 施設・場所名, 住所, 洪水, 津波, 備考.地区)");
    }
}

TEST(PointNames, CsvNamesComeFromTheFirstNameColumnNotEmpty)
{
    const std::string csv = "名前,地点名,緯度,経度,Title\n"
                            "a,b,1,2,t\n"  // title before 地点名 before 名前
                            ",b,1,2,\n"    // 地点名 before 名前
                            "a,,1,2,\n"
                            ",,1,2,\n"     // none: the file's
                            "\"\",,1,2,\n"; // "" in one of several name columns is no name either
    PointReadOptions options;
    options.fileName = "places";
    PointList list;
    ASSERT_EQ(CCsvReader(kJapan, options).Read(csv, list), std::nullopt);
    ASSERT_EQ(list.points.size(), 5u);
    EXPECT_EQ(list.points[0].name, "t");
    EXPECT_EQ(list.points[1].name, "b");
    EXPECT_EQ(list.points[2].name, "a");
    EXPECT_EQ(list.points[3].name, "places 4");
    EXPECT_EQ(list.points[4].name, "places 5");
    ASSERT_EQ(list.warnings.size(), 1u);

    // Only the one column --name-field names counts, by its exact name.
    options.nameField = "名前";
    ASSERT_EQ(CCsvReader(kJapan, options).Read(csv, list), std::nullopt);
    EXPECT_EQ(list.points[0].name, "a");
    EXPECT_EQ(list.points[1].name, "places 2");
    options.nameField = "title";
    const std::optional<ReadFailure> missing = CCsvReader(kJapan, options).Read(csv, list);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind, ReadFailureKind::missingNameField);
    EXPECT_EQ(missing->text, "1 行目: 名前にする列「title」がありません (見出し: 名前, 地点名, 緯度, 経度, Title)");
    EXPECT_EQ(missing->line, 1);
    EXPECT_EQ(missing->field, "title");
    EXPECT_EQ(missing->columns, "名前, 地点名, 緯度, 経度, Title");
}

// The CSV writer's empty name ("") and formula guard read back as they were written.
TEST(PointNames, CsvKeepsTheWritersEmptyNameAndTakesOffItsFormulaGuard)
{
    const std::string csv = "name,lat,lon\n"
                            "\"\",1,2\n"
                            "'=1+1,1,2\n"
                            "'-5,1,2\n"
                            "''@x,1,2\n"
                            "'plain,1,2\n"
                            "\"'\t\",1,2\n";
    PointList list;
    ASSERT_EQ(CCsvReader(kJapan).Read(csv, list), std::nullopt);
    ASSERT_EQ(list.points.size(), 6u);
    EXPECT_EQ(list.points[0].name, "");
    EXPECT_EQ(list.points[1].name, "=1+1");
    EXPECT_EQ(list.points[2].name, "-5");
    EXPECT_EQ(list.points[3].name, "'@x");
    EXPECT_EQ(list.points[4].name, "'plain");
    EXPECT_EQ(list.points[5].name, "\t");
    EXPECT_TRUE(list.warnings.empty());
}

} // namespace
} // namespace tavrik
