#pragma once
// The entries that a container binds by name after loading libivexlor.so.

#include "ivexlor/ivexlorexport.h"

class QWidget;

// The fixed identity of the panel's class, the same in every build, so that a container that
// placed the panel finds it again.
#define IVEXLOR_CLASS_ID "{5E3C1A72-8B0D-4F6E-9A21-3C7D0B4E6F18}"
#define IVEXLOR_CLASS_NAME "IVexlor.InfoVexlor"

extern "C" {
// A new panel, a child of the parent (none: a top-level widget); the caller owns it.
IVEXLOR_EXPORT QWidget* CreateInfoVexlor(QWidget* parent);
// IVEXLOR_CLASS_ID.
IVEXLOR_EXPORT const char* InfoVexlorClassId();
// The library's file version, "1.00.0001".
IVEXLOR_EXPORT const char* InfoVexlorFileVersion();
}

typedef QWidget* (*CreateInfoVexlorFunction)(QWidget* parent);
typedef const char* (*InfoVexlorTextFunction)();
