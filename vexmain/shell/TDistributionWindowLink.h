#pragma once
// What the shell's tool windows use of a distribution window: its position, the markers of its
// map, its open requests and the redraw of its map. The distribution window implements it beside
// its widget; a tool window finds it with dynamic_cast on the window it was given.

#include <QString>

class TDistributionWindowLink {
public:
    virtual ~TDistributionWindowLink() = default;

    // The window's own position values.
    virtual int WindowLeft() const = 0;
    virtual int WindowTop() const = 0;
    virtual int WindowWidth() const = 0;

    // Deletes the marker of the code from the window's map and adds it again at the position
    // with the kind's icon (0 the ordinary stop icon) and the label; the drawing state (0 to 3)
    // is applied after adding; coordinate mode 0 reads X and Y in coordinate type 1, 1 in type 2.
    virtual void PlaceMapObject(const QString& x, const QString& y, int code, const QString& label, int kind,
                                int state, int coordinateMode) = 0;
    // Removes the marker of the code from the window's map; none there changes nothing.
    virtual void ObjectDelete(short code) = 0;
    // A new request of the texts in the distribution's open requests; weight and volume "-1"
    // take the default settings. The request's key.
    virtual int AddRequest(const QString& town, const QString& secondTown, const QString& street,
                           const QString& firm, const QString& x, const QString& y, const QString& postCode,
                           const QString& weight, const QString& volume) = 0;
    // Mode 0 fills the request list again from the open requests.
    virtual void FillRequestList(int mode) = 0;
    // With the flag set, the next tick of the refresh timer redraws the requests and routes on
    // the window's map and stops the timer.
    virtual void SetMapRefresh(bool refresh) = 0;
    virtual void StartRefreshTimer() = 0;
};
