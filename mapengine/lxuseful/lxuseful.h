#pragma once
// The utility library's interface. The map window binds it by name; the ordinals under which
// it imported these functions are kept here as documentation:
//
//   56 VectLength      57 TextPolygon     58 MoveTextPlace   61 FileName       72 BackSlash
//   78 SpaceOut       107 CanBePalette   112 Intersect2L    116 PtInLine      117 PtInArea
//  119 RectInRect     120 PoinInRect     134 BmpLoadFile    192 AllocGFs      193 FreeGFs
//  194 InitGFs        195 AllocLfS       196 FreeLfS        197 InitLfS       206 InitWriteStr
//  207 QuitWriteStr   208 SpaceGfPnt     209 SpaceGfRct     210 SpaceGfVec    211 SpaceGfTxt
//  212 SpaceGfVecFld  213 SpaceGfTxtFld  221 WriteGrfObject 222 WriteGrfData  223 WriteGrfNumber
//  236 InitFields     237 ReadDbfData    240 GrfFromDbf     282 GetNextGrF    283 GetNextObj
//  284 GetNextDat     285 CompactLf      291 LdSFromChId    294 ReallocCopy   295 CopyGfStr

#include "mapengine/lxuseful/CGrgFile.h"
#include "mapengine/lxuseful/GFs.h"
#include "mapengine/lxuseful/LfS.h"
#include "mapengine/lxuseful/geometry.h"
#include "mapengine/lxuseful/grfread.h"
#include "mapengine/lxuseful/grfwrite.h"
#include "mapengine/lxuseful/objtypes.h"
#include "mapengine/lxuseful/utility.h"
