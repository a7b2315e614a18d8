#pragma once
// The controller's exchange hooks: runs of exchange definitions are made as exchange engines,
// and the request reading takes a definition's marking from an engine loaded for its day.

class QDate;
class TInOutManager;

void InstallExchangeHooks(TInOutManager& controller);

// The marking (`rozvoz`) of the definition loaded for the day in an engine of the controller's
// factory, under the exchange guard; -1 when another engine is at work (it is told) or there
// is no factory.
int LoadDeliveryMarkOf(TInOutManager& controller, int key, const QDate& day);
