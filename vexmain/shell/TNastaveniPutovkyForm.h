#pragma once
// Width of the tree at the left of the trips window (TreeView1), under "\PutovkyFormSeting"
// (current user).

class TNastaveniPutovkyForm {
public:
    static constexpr int MinTreeWidth = 140;

    TNastaveniPutovkyForm() = default;
    // Overlays the stored width; the tree is then at least 140 wide.
    void Load(int& TreeWidth);
    void Save(int TreeWidth);
};
