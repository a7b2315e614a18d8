/*
 * Stands in for the real agenda windows, so that a test can read from one string list what the
 * frame asked, of which window and in what order. The factory writes a "create" entry and returns
 * the double for the wanted agenda, passing its own list by reference. The override macros then
 * turn a command call into an entry made of the kind, the operation and, for menu handlers, the
 * sender's object name. As the windows write straight into the factory's list, the factory must
 * outlive them.
 */
#pragma once
// Agenda windows for the main-window tests: each kind records the operations the frame calls on
// it ("Goods.Tisk1Click") in one shared log, with its own look for screenshots.

#include "vexmain/mainform/agendacommands.h"
#include "vexmain/mainform/mainformservices.h"

#include <QLabel>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace vx::test {

// Common base of the doubles: it builds the picture and holds the log, while the derived classes
// add the command interface of their kind. It sets no window title, so a title seen in a test was
// put there by the frame.
class AgendaDouble : public QWidget {
public:
    // Neither argument is copied: Kind must point to text that lives as long as the widget, as the
    // literals below do, and the list must outlive the widget too.
    AgendaDouble(const char* Kind, QStringList& Log) : Kind(Kind), Log(Log)
    {
        auto* layout = new QVBoxLayout(this);
        auto* list = new QTreeWidget(this);
        list->setHeaderLabels({QStringLiteral("Název"), QStringLiteral("Obec"), QStringLiteral("Poznámka")});
        // Rows are numbered from 1, so the goods double shows "Goods 1" to "Goods 6".
        for (int i = 0; i < 6; ++i)
            new QTreeWidgetItem(list, {QStringLiteral("%1 %2").arg(QString::fromLatin1(Kind)).arg(i + 1),
                                       QStringLiteral("Brno"), QString()});
        layout->addWidget(new QLabel(QString::fromLatin1(Kind), this));
        layout->addWidget(list);
    }
    // Joins kind, dot and operation, then "<" and the sender's object name: Tisk1Click sent by the
    // item TiskZbozi to the goods double gives "Goods.Tisk1Click<TiskZbozi".
    void Record(const char* Operation, QObject* Sender = nullptr)
    {
        QString entry = QString::fromLatin1(Kind) + QLatin1Char('.') + QString::fromLatin1(Operation);
        // The name is read from the object, so a null sender has to be skipped; such a call then
        // logs the same text as an operation without a sender.
        if (Sender)
            entry += QLatin1Char('<') + Sender->objectName();
        Log.append(entry);
    }

    const char* Kind;
    // A reference, so the entries of all windows fall into one list in call order, and clearing
    // the factory's list also clears it for windows already open.
    QStringList& Log;
};

// The method's own name becomes the logged text, so the two cannot drift apart, and "override"
// makes the compiler reject a name the interface lacks.
#define VX_SENDER(Name)                                                                                      \
    void Name(QObject* Sender) override                                                                      \
    {                                                                                                        \
        Record(#Name, Sender);                                                                               \
    }
#define VX_PLAIN(Name)                                                                                       \
    void Name() override                                                                                     \
    {                                                                                                        \
        Record(#Name);                                                                                       \
    }
// The flag is made part of the operation text because Record takes no call arguments: false on the
// trips double logs "Trips.EnableAgendaMenus(0)".
#define VX_LINKS                                                                                             \
    void EnableAgendaMenus(bool Enable) override                                                             \
    {                                                                                                        \
        Record(Enable ? "EnableAgendaMenus(1)" : "EnableAgendaMenus(0)");                                    \
    }

// The factory hands this out as a plain QWidget; the command interface is a second base of the
// same object, reached from the widget by a cast.
class DistributionDouble : public AgendaDouble, public TDistributionCommands {
public:
    explicit DistributionDouble(QStringList& Log) : AgendaDouble("Distribution", Log) {}
    VX_LINKS
    VX_SENDER(ComboBox1DropDown)
    VX_SENDER(ComboBox2DropDown)
    void OpenMap(const QString& Code, int Version) override
    {
        // Logged directly because the arguments matter: "CzRep" and 80 give
        // "Distribution.OpenMap(CzRep,80)". The kind is spelled out here and must stay equal to
        // the one given to the base.
        Log.append(QStringLiteral("Distribution.OpenMap(%1,%2)").arg(Code).arg(Version));
    }
    VX_PLAIN(ApplyHotTrack)
    VX_SENDER(Nov1Click)
    VX_SENDER(NactizDB1Click)
    VX_SENDER(Otevtnavigtor1Click)
    VX_SENDER(Uloit1Click)
    VX_SENDER(UlozdoDB1Click)
    VX_PLAIN(ImportXml)
    VX_SENDER(SpeedButton55Click)
    VX_PLAIN(ExportDistributionExcel)
    VX_PLAIN(ExportGraphicsExcel)
    VX_SENDER(Tisk1Click)
    VX_SENDER(Vloit2Click)
    VX_SENDER(Smazat2Click)
    VX_SENDER(Obrtitsmrjzdy1Click)
    VX_SENDER(SpeedButton19Click)
    VX_SENDER(Aktuln1Click)
    VX_SENDER(Vypocetvsech1Click)
    VX_SENDER(Aktuln2Click)
    VX_SENDER(Vechny1Click)
    VX_PLAIN(FitRouteToTimeWindows)
    VX_PLAIN(FitAllRoutesToTimeWindows)
    VX_SENDER(Aktulntrasu2Click)
    VX_SENDER(Vechnytrasy2Click)
    VX_SENDER(Aktulntrasu1Click)
    VX_SENDER(Vechnytrasy1Click)
    VX_SENDER(Aktu8ln91Click)
    VX_SENDER(Oznaen1Click)
    void ExportWeb(int RouteKey) override
    {
        // The key is part of the entry, so a call with -1 reads "Distribution.ExportWeb(-1)".
        Log.append(QStringLiteral("Distribution.ExportWeb(%1)").arg(RouteKey));
    }
    VX_SENDER(Vpoettras1Click)
    VX_PLAIN(ShowOptimisationDialog)
    VX_SENDER(Nastaven4Click)
    VX_SENDER(Vloit1Click)
    VX_SENDER(Smazat1Click)
    VX_SENDER(Pejmenovat1Click)
    VX_SENDER(Zmnafirmy1Click)
    VX_SENDER(Zmnaulice1Click)
    VX_SENDER(Zmnaobce1Click)
    VX_SENDER(Zmnapolohynamap1Click)
    VX_SENDER(Zmnakg1Click)
    VX_SENDER(Zmnaobjemu1Click)
    VX_SENDER(P59stupnost1Click)
    VX_SENDER(Nast1Click)
    VX_SENDER(Smazatvechnytrasy1Click)
    VX_SENDER(Uloitdosouboru1Click)
    VX_SENDER(Uloitdoschnky1Click)
    VX_SENDER(Objky1Click)
    VX_SENDER(Vyhledn1Click)
    VX_SENDER(PehrvaGPS1Click)
    VX_SENDER(Zobrazitceloumapu1Click)
    VX_SENDER(Zobrazitdetail2Click)
    VX_SENDER(P5ib96it1Click)
    VX_SENDER(Oddlit1Click)
    VX_SENDER(Nastaven2Click)
};

class TripsDouble : public AgendaDouble, public TTripsCommands {
public:
    explicit TripsDouble(QStringList& Log) : AgendaDouble("Trips", Log) {}
    VX_LINKS
    VX_SENDER(Vloitvozidlo1Click)
    VX_SENDER(Uloit1Click)
    VX_SENDER(Vloitidie1Click)
    VX_SENDER(Vloitzvoznka1Click)
    VX_SENDER(Vloitmechanika1Click)
    VX_SENDER(Vloitzkaznka1Click)
    VX_PLAIN(NewOtherPerson)
    VX_SENDER(Uloit3Click)
    VX_SENDER(Vlodek1Click)
    VX_SENDER(Vloitdek1Click)
    VX_SENDER(Smazat1Click)
    VX_SENDER(Svzatsrozvozem2Click)
    VX_SENDER(Tisk1Click)
    VX_SENDER(Vlo6it1Click)
    VX_SENDER(Editovat1Click)
    VX_SENDER(Smazat2Click)
    VX_SENDER(Vloit1Click)
    VX_SENDER(Editovat2Click)
    VX_SENDER(Smazat3Click)
    VX_SENDER(Vytvoitservisnzznam1Click)
    VX_PLAIN(SaveCurrentPage)
};

class AddressBookDouble : public AgendaDouble, public TAddressBookCommands {
public:
    explicit AddressBookDouble(QStringList& Log) : AgendaDouble("AddressBook", Log) {}
    VX_LINKS
    VX_SENDER(Vloit1Click)
    VX_SENDER(Uloit1Click)
    VX_SENDER(Smazat1Click)
    VX_SENDER(Uritpozicizmapy1Click)
    VX_SENDER(UritpozicizPS1Click)
    VX_SENDER(Tisk1Click)
};

class ExchangeDouble : public AgendaDouble, public TExchangeCommands {
public:
    explicit ExchangeDouble(QStringList& Log) : AgendaDouble("Exchange", Log) {}
    VX_LINKS
    VX_SENDER(Vlozit1Click)
    VX_SENDER(Smazat1Click)
    VX_SENDER(Spustit1Click)
    VX_SENDER(ListView1DblClick)
    VX_SENDER(Tisk1Click)
};

class GoodsDouble : public AgendaDouble, public TGoodsCommands {
public:
    explicit GoodsDouble(QStringList& Log) : AgendaDouble("Goods", Log) {}
    VX_LINKS
    VX_SENDER(Vloit1Click)
    VX_SENDER(Uloit1Click)
    VX_SENDER(Smazat1Click)
    VX_SENDER(Tisk1Click)
};

class UnitsDouble : public AgendaDouble, public TUnitsCommands {
public:
    explicit UnitsDouble(QStringList& Log) : AgendaDouble("Units", Log) {}
    VX_LINKS
};

// Overrides no EnableAgendaMenus, so switching the menus leaves no entry from this kind.
class OrdersDouble : public AgendaDouble, public TOrdersCommands {
public:
    explicit OrdersDouble(QStringList& Log) : AgendaDouble("Orders", Log) {}
    VX_SENDER(SpeedButton5Click)
};

// Has no command interface at all: with this window active a forwarded menu item must leave the
// log empty.
class FavouritesDouble : public AgendaDouble {
public:
    explicit FavouritesDouble(QStringList& Log) : AgendaDouble("Favourites", Log) {}
};

#undef VX_SENDER
#undef VX_PLAIN
#undef VX_LINKS

// Makes the doubles; records each creation.
class AgendaFactoryDouble : public TAgendaWindowFactory {
public:
    // The caption goes only into the log; the new widget has no parent, so the caller has to take
    // it over.
    QWidget* CreateAgendaWindow(TAgenda Agenda, const QString& Caption) override
    {
        Log.append(QStringLiteral("create ") + Caption);
        switch (Agenda) {
        case TAgenda::Distribution:
            return new DistributionDouble(Log);
        case TAgenda::Trips:
            return new TripsDouble(Log);
        case TAgenda::AddressBook:
            return new AddressBookDouble(Log);
        case TAgenda::Exchange:
            return new ExchangeDouble(Log);
        case TAgenda::Units:
            return new UnitsDouble(Log);
        case TAgenda::Goods:
            return new GoodsDouble(Log);
        case TAgenda::FavouriteRoutes:
            return new FavouritesDouble(Log);
        case TAgenda::Orders:
            return new OrdersDouble(Log);
        }
        // Reached only for a value not listed above; the caller then gets no window.
        return nullptr;
    }
    QStringList Log;
};

} // namespace vx::test
