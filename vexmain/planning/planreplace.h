#pragma once
// The question "Přejete si uložit změny v rozvozu?" before a command replaces the plan; a yes
// saves first. False when the command is to end (cancel, or a save that failed).

class TMDIChild;

bool ConfirmPlanReplace(TMDIChild& Window);

// A new or replaced plan shown: an unsaved plan (open plan id 0), both lists refilled, the map
// emptied of objects and routes.
void ShowReplacedPlan(TMDIChild& Window);
