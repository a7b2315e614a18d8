#pragma once
// The coordinate library's exported interface: conversions between the atlas's internal map
// coordinates and the geographic and national grid systems, their text forms, and the go-to
// coordinates dialog. Texts are 8-bit, in the Windows-1250 code page. Results are 1 (or nonzero)
// for success and 0 for failure; no export throws.

#include <cstdint>

class QWidget;

// The argument of RecountCoord. Which kind of value the pointers point to follows from the
// chain that the code and the atlas select: int32 (internal, Křovák, National Grid), double in
// radians (latitude, longitude) or a text (grid reference; an output buffer of 64 bytes).
struct RecountCoordData {
    char atlas[9];     // zero-terminated, at most 8 characters
    std::int32_t code; // (source type << 22) | target type
    const void* input1;
    const void* input2; // not used for a text
    void* output1;
    void* output2; // not used for a text
};

// Called for each chain; returns nonzero to go on, 0 to stop.
typedef int (*EnumCoordTypesProc)(const char* atlas, std::uint32_t code, std::intptr_t user);

extern "C" {

int RecountCoord(RecountCoordData* data);
int RecountCoordTxt(const char* atlas, std::uint32_t code, const char* input1, const char* input2,
                    char* output1, char* output2);
int ScanFiLambda(const char* text, double* radians);
int DisplayCoord(int type, const void* first, const void* second, char* output1, char* output2, int labels);
int DisplayKartovia(const char* atlas, std::uint32_t type, const std::int32_t* point, char* output1,
                    char* output2, int labels);
int CoordToKartovia(const char* atlas, std::uint32_t type, const char* text1, const char* text2,
                    std::int32_t* point);
int LoadCoordString(int type, char* buffer, int size);
int LoadCoordModel(int type, char* buffer, int size);
int EnumCoordTypes(const char* atlas, EnumCoordTypesProc callback, std::intptr_t user);
int IsRelation(const char* atlas, std::uint32_t value);
std::uint32_t GetRecountTyp(const char* text);
// The combo box is the child of `window` named by the item id (as a number), or `window`
// itself for the item 0xFFFF.
int FillCoordCombo(QWidget* window, int item, const char* atlas, std::uint32_t selector);
int RecountCoordJava(const char* atlas, const char* direction, char* first, char* second);
// `text`, when given, receives up to 130 bytes.
int GoToCoord(QWidget* owner, const char* atlas, std::int32_t* point, int type, char* text);

} // extern "C"
