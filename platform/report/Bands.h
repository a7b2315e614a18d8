#pragma once
// The bands of a report: plain bands by type, child bands, sub-detail bands over a data object,
// group bands and strings bands. A band's elements are its children.

#include "platform/report/ReportControls.h"

#include <QStringList>

namespace vx::report {

class TDataSetComponent;
class TQuickRep;

enum TQRBandType {
    rbTitle,
    rbPageHeader,
    rbDetail,
    rbPageFooter,
    rbSummary,
    rbGroupHeader,
    rbGroupFooter,
    rbSubDetail,
    rbColumnHeader,
    rbOverlay,
    rbChild
};
inline constexpr std::initializer_list<const char*> BandTypeNames = {
    "rbTitle",       "rbPageHeader", "rbDetail",       "rbPageFooter", "rbSummary", "rbGroupHeader",
    "rbGroupFooter", "rbSubDetail",  "rbColumnHeader", "rbOverlay",    "rbChild"};

class TQRCustomBand : public TReportControl {
public:
    TQRBandType BandType() const
    {
        return TQRBandType(EnumProperty("BandType", BandTypeNames, DefaultBandType()));
    }
    void SetBandType(TQRBandType type) { SetEnumProperty("BandType", BandTypeNames, type); }
    bool ForceNewPage() const { return BooleanProperty("ForceNewPage", false); }
    bool HasChild() const { return BooleanProperty("HasChild", false); }
    // The report that holds the band.
    TQuickRep* Report() const;

protected:
    using TReportControl::TReportControl;
    virtual TQRBandType DefaultBandType() const { return rbTitle; }
    void InitializeNew() override;
    int DefaultHeight() const override { return 40; }
    bool KeepsPosition() const override { return false; }
};

class TQRBand : public TQRCustomBand {
public:
    static constexpr const char* StaticClassName = "TQRBand";
    TQRBand() : TQRCustomBand(ComponentKind::Band, StaticClassName) {}
};

class TQRChildBand : public TQRCustomBand {
public:
    static constexpr const char* StaticClassName = "TQRChildBand";
    TQRChildBand() : TQRCustomBand(ComponentKind::ChildBand, StaticClassName) {}
    TQRCustomBand* ParentBand() const { return ReferenceOfType<TQRCustomBand>("ParentBand"); }
    void SetParentBand(TQRCustomBand* band) { SetReference("ParentBand", band); }

protected:
    TQRBandType DefaultBandType() const override { return rbChild; }
};

// A band run once per row of its data object, under a master (the report, or another
// sub-detail). Without a stored master the band's report is its master.
class TQRSubDetail : public TQRCustomBand {
public:
    static constexpr const char* StaticClassName = "TQRSubDetail";
    TQRSubDetail() : TQRCustomBand(ComponentKind::SubDetail, StaticClassName) {}
    TDataSetComponent* DataSet() const;
    void SetDataSet(TDataSetComponent* dataSet);
    TComponent* Master() const;
    void SetMaster(TComponent* master) { SetReference("Master", master); }
    TQRCustomBand* HeaderBand() const { return ReferenceOfType<TQRCustomBand>("HeaderBand"); }
    TQRCustomBand* FooterBand() const { return ReferenceOfType<TQRCustomBand>("FooterBand"); }
    bool PrintIfEmpty() const { return BooleanProperty("PrintIfEmpty", true); }

protected:
    TQRBandType DefaultBandType() const override { return rbSubDetail; }
};

// A group header printed whenever its expression's value changes. Without a stored master the
// band's report is its master.
class TQRGroup : public TQRCustomBand {
public:
    static constexpr const char* StaticClassName = "TQRGroup";
    TQRGroup() : TQRCustomBand(ComponentKind::Group, StaticClassName) {}
    QString Expression() const { return TextProperty("Expression"); }
    void SetExpression(const QString& expression) { SetTextProperty("Expression", expression); }
    TComponent* Master() const;
    void SetMaster(TComponent* master) { SetReference("Master", master); }
    TQRCustomBand* FooterBand() const { return ReferenceOfType<TQRCustomBand>("FooterBand"); }

protected:
    TQRBandType DefaultBandType() const override { return rbGroupHeader; }
};

// A band printed once per line of its Items.
class TQRStringsBand : public TQRCustomBand {
public:
    static constexpr const char* StaticClassName = "TQRStringsBand";
    TQRStringsBand() : TQRCustomBand(ComponentKind::StringsBand, StaticClassName) {}
    QStringList Items() const;
    void SetItems(const QStringList& items);

protected:
    TQRBandType DefaultBandType() const override { return rbDetail; }
};

} // namespace vx::report
