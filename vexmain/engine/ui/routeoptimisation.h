#pragma once
// One route's ordering with the progress window: the ordering the planning setting
// "VychoziZpusobOptimalizace" names runs on a worker thread while TVypProDlg waits modally;
// the result is put into the route afterwards, on this thread.

#include "vexmain/engine/routeordering.h"

class QWidget;

// The stored ordering method (local machine, "\RozvozFormSeting"); empty when none is stored.
QString StoredOrderingMethod();

// The ordering that ran; the cancel cell is clear again afterwards.
RouteOrdering OptimiseRouteWithProgress(QWidget* parent, TDistribution* distribution, int routeId);
