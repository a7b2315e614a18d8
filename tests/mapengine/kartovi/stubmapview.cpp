// A map window library that has every name the map control binds (all answering 0, so its
// initialisation fails), or all but FindPostcode.

#define STUB(name)                                                                                           \
    extern "C" __attribute__((visibility("default"))) int name()                                             \
    {                                                                                                        \
        return 0;                                                                                            \
    }

// Each line exports a function that takes nothing and returns 0, so looking a name up succeeds
// while calling it achieves nothing. C linkage keeps the names unmangled, and default visibility
// exports them even when the build hides symbols. Built plainly, the library binds completely and
// the control fails only on the answers it gets; built with STUB_WITHOUT_FINDPOSTCODE, one lookup
// fails. A name newly bound by the control needs a line here, or the plain build stops reaching
// initialisation.
STUB(InitMapView)
STUB(MakeAtlasMapWin)
STUB(MapPropertyWin)
STUB(CalcMapCoord)
STUB(FitMapWindow)
STUB(SetMapWindow)
STUB(StringCoordToKartovia)
STUB(RegGetNames)
STUB(FreeNames)
STUB(SendActive)
STUB(UsrAddObject)
STUB(UsrUpdateObject)
STUB(UsrAllObjectsStatus)
STUB(UsrDeleteObject)
STUB(UsrDeleteAllObjects)
STUB(UsrEnsureVisible)
STUB(UsrDrawLabels)
STUB(MapApiGetLastErrorCode)
STUB(MapApiGetLastErrorString)
STUB(StartSelectArea)
STUB(FindOnePostcode)
STUB(InitPCDLocator)
STUB(QuitPCDLocator)
#ifndef STUB_WITHOUT_FINDPOSTCODE
STUB(FindPostcode)
#endif
STUB(GetCurrentAtlas)
STUB(GetCurrentPosition)
STUB(GetCoordType)
STUB(SetCoordType)
STUB(GetCoordTypeString)
STUB(KartoviaCoordToString)
STUB(FillCoordinatesCombo)
STUB(SetLayer)
STUB(GetCursorCoordinates)
STUB(MapNumToString)
STUB(SetObjectZoomRange)
STUB(UpdateDatabase)
STUB(StartBubbleHelp)
STUB(LockMapWindowUpdate)
STUB(NearestObject)
STUB(UsrGetObjectPos)
STUB(SetDataVersion)
STUB(ScrToMap)
STUB(MapToScr)
STUB(PaintToHDC)
