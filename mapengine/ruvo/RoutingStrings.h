#pragma once
// The routing module's string table: its user texts by their resource numbers.

#include <QString>

enum TRoutingString {
    IDS_ROUTING = 1000,
    IDS_NOTE_ADDRESS = 1012,
    IDS_CAPTION_MESSAGE = 1014,
    IDS_CAPTION_ERROR = 1015,
    IDS_CAPTION_QUESTION = 1016,
    IDS_NO_ROUTING_DATA = 1019,
    IDS_NO_ROUTING_FILE = 1020,
    IDS_NO_START_OR_END = 1026,
    IDS_ROUTE_NAME = 1027,
    IDS_NOTE_FROM_MAP = 1029,
    IDS_DAY_1 = 1056,
    IDS_DAY_2 = 1057,
    IDS_DAY_5 = 1058,
    IDS_MILES = 1065,
    IDS_KILOMETRES = 1066,
    IDS_YARDS = 1067,
    IDS_METRES = 1068,
    IDS_NO_ROUTE_FOUND = 1071,
    IDS_UNNAMED = 1072,
    IDS_ROUTE_INPUT = 1037,
    IDS_ORDINAL_1 = 1128,
    IDS_ORDINAL_2 = 1129,
    IDS_ORDINAL_3 = 1130,
    IDS_ORDINAL_OTHER = 1131,
    IDS_BAD_SPEEDS = 1138,
};

// The text of the entry; empty for a number the table does not hold.
QString RoutingString(int id);
