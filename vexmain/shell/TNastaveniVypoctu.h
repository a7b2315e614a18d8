#pragma once
// The route-calculation parameters, stored as texts under "\RozvozFormSeting" (local machine).

class TNastaveniEngineItemList;

class TNastaveniVypoctu {
public:
    static constexpr int ItemCount = 34;

    TNastaveniVypoctu() = default;
    // Adds the 34 parameters with their defaults, each at the head of the list under its ordinal
    // as text ("0" ... "33"). The items are new; the list's owner frees them.
    void SetDefaults(TNastaveniEngineItemList* List);
    // Replaces the value of every item whose name is stored; a stored value that is no text
    // gives the empty text. Items without a stored value keep theirs.
    void Load(TNastaveniEngineItemList* List);
    // Writes every item's value as text under its name.
    void Save(TNastaveniEngineItemList* List);
};
