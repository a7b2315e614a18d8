/*
 * Gives a container plain C entries through which it makes the panel and reads its identity and
 * version.
 */
#include "ivexlor/ivexlormodule.h"

#include "ivexlor/InfoVexlor.h"
#include "ivexlor/paneltexts.h"

extern "C" QWidget* CreateInfoVexlor(QWidget* parent)
{
    return new InfoVexlor(parent);
}

extern "C" const char* InfoVexlorClassId()
{
    return IVEXLOR_CLASS_ID;
}

extern "C" const char* InfoVexlorFileVersion()
{
    return ivexlor::FileVersionText;
}
