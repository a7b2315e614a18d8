// The catalog lists of the table-pair and field-choice dialogs: tables and columns of a source
// database (a SQLite file by its connection string, a PostgreSQL database by its data link) in
// catalog order, the fixed accounting tables of a known source without any catalog, and a wrong
// data link reported once with its password masked.

#include "exchangedialogsupport.h"

#include "vexmain/exchange/TVlastnostiTabulky.h"

#include "common/PgTestSupport.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionText.h"

#include <QComboBox>
#include <QTemporaryDir>

using vx::test::Items;

namespace {

// A source database of two tables, on SQLite (false) or on the PostgreSQL server (true).
class CatalogLists : public vx::test::ExchangeDialogTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ExchangeDialogTest::SetUp();
        const QStringList tables = {
            "CREATE TABLE polozky (nazev varchar(50), cislo varchar(20))",
            "CREATE TABLE faktury (cislo varchar(20), firma varchar(50), castka integer)",
        };
        if (GetParam()) {
            server = std::make_unique<vx::test::PgTestDatabase>();
            const QString link = dir.filePath(QStringLiteral("Zdroj.udl"));
            ASSERT_TRUE(vx::ado::writeUdlFile(link, server->initString()));
            source = QStringLiteral("FILE NAME=") + link;
            vx::test::CreateSourceTables(source, tables);
        } else {
            source = vx::test::MakeSourceFile(dir.path(), tables);
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<vx::test::PgTestDatabase> server;
    QString source;
    QComboBox combo;
};

TEST_P(CatalogLists, TablesAndColumnsComeInCatalogOrder)
{
    TVlastnostiTabulky::FillTableList(&combo, source, 0);
    EXPECT_EQ(Items(&combo), QStringList({"faktury", "polozky"}));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(TVlastnostiTabulky::FindTableIndex(source, QStringLiteral("POLOZKY")), 1);
    EXPECT_EQ(TVlastnostiTabulky::FindTableIndex(source, QStringLiteral("Faktury")), 0);
    EXPECT_EQ(TVlastnostiTabulky::FindTableIndex(source, QStringLiteral("sklad")), -1);

    combo.clear();
    TVlastnostiTabulky::FillColumnList(&combo, source, QStringLiteral("Faktury"));
    EXPECT_EQ(Items(&combo), QStringList({"cislo", "firma", "castka"}));
    TVlastnostiTabulky::FillColumnList(&combo, source, QStringLiteral("polozky"));
    EXPECT_EQ(Items(&combo), QStringList({"cislo", "firma", "castka", "nazev", "cislo"}));
    // A table the catalog lacks has no columns.
    combo.clear();
    TVlastnostiTabulky::FillColumnList(&combo, source, QStringLiteral("sklad"));
    EXPECT_EQ(combo.count(), 0);
    EXPECT_TRUE(boxes.calls().empty()) << boxTexts().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Databases, CatalogLists, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

class CatalogFailures : public vx::test::ExchangeDialogTest {
protected:
    QComboBox combo;
};

TEST_F(CatalogFailures, AKnownSourceGetsTheAccountingTablesWithoutACatalog)
{
    for (const QString& text : {QStringLiteral("/home/money/Data/ROK.2026/"), QStringLiteral("XML přenos")}) {
        combo.clear();
        TVlastnostiTabulky::FillTableList(&combo, text, 1);
        EXPECT_EQ(Items(&combo),
                  QStringList({"Vfaktury", "Pfaktury", "PFaktPol", "VFaktPol", "ObSezObj", "ObPolObj"}));
    }
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(CatalogFailures, AWrongDataLinkIsReportedOnceWithItsPasswordMasked)
{
    const QString wrong =
        QStringLiteral("Provider=SQLOLEDB.1;Data Source=/nonexistent/socket;Initial Catalog=zdroj;"
                       "User ID=planovac;Password=tajne123");
    TVlastnostiTabulky::FillTableList(&combo, wrong, 0);
    EXPECT_EQ(combo.count(), 0);
    ASSERT_EQ(boxes.calls().size(), 1u);
    const QString text = boxes.calls()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("Error during opening database catalog: Provider=SQLOLEDB.1;")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Password=***"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("tajne123")));
    EXPECT_EQ(boxes.calls()[0].caption, QStringLiteral("Chyba"));

    // A data link file that is not there.
    boxes.clear();
    EXPECT_EQ(TVlastnostiTabulky::FindTableIndex(QStringLiteral("FILE NAME=/nonexistent/Zdroj.udl"),
                                                 QStringLiteral("faktury")),
              -1);
    EXPECT_EQ(boxes.calls().size(), 1u);
}

TEST_F(CatalogFailures, SelectingKeepsTheLastEqualEntry)
{
    combo.addItems({"cislo", "firma", "cislo", "Cislo"});
    combo.setCurrentIndex(1);
    TVlastnostiTabulky::SelectComboItem(&combo, QStringLiteral("cislo"));
    EXPECT_EQ(combo.currentIndex(), 2);
    // No equal entry (the comparison is exact): the choice stays.
    TVlastnostiTabulky::SelectComboItem(&combo, QStringLiteral("CISLO"));
    EXPECT_EQ(combo.currentIndex(), 2);
}

} // namespace
