#pragma once
// TSPLIB instances (EUC_2D and GEO) with the TSPLIB distance rules, and the orderings of the
// engine run over them as closed tours from node 1.

#include "vexmain/engine/ordering.h"

#include <QString>

#include <vector>

namespace vx::ordercli {

enum class EdgeWeight { Euc2D, Geo };

struct TspInstance {
    QString name;
    EdgeWeight weight = EdgeWeight::Euc2D;
    std::vector<double> x, y; // node coordinates in file order
};

// Reads a TSPLIB file; false with a message when it cannot be used.
bool readTsplib(const QString& path, TspInstance* instance, QString* error);
bool parseTsplib(const QByteArray& text, TspInstance* instance, QString* error);
// Whether the distance rule gives every pair of nodes a finite whole length, and a tour of
// them all a length that fits in 64 bits (parseTsplib checks it); false with a message.
bool checkDistanceRange(const TspInstance& instance, QString* error);

// TSPLIB distance between nodes a and b (0-based), for an instance that checkDistanceRange
// accepts.
qint64 tsplibDistance(const TspInstance& instance, int a, int b);

// Length of the closed tour over node indices.
qint64 tourLength(const TspInstance& instance, const std::vector<int>& tour);

// Distances of a closed-tour run: items 0 .. n-1 are the nodes, item n is node 0 again as arrival.
class TsplibMetric : public vx::engine::OrderingMetric {
public:
    explicit TsplibMetric(const TspInstance& instance);
    double Leg(int a, int b) const override { return double(distance(a, b)); }
    double Insertion(int a, int b) const override { return double(distance(a, b)); }
    double X(int a) const override { return instance_.x[node(a)]; }
    double Y(int a) const override { return instance_.y[node(a)]; }

private:
    int node(int item) const { return item == n_ ? 0 : item; }
    qint64 distance(int a, int b) const { return matrix_[size_t(node(a)) * n_ + node(b)]; }

    const TspInstance& instance_;
    int n_;
    std::vector<qint64> matrix_;
};

// Closed tours from node 0 (node indices, node 0 first, not repeated at the end).
// Empty when the run is too large or the instance too small.
std::vector<int> exactTour(const TspInstance& instance);
std::vector<int> insertionTour(const TspInstance& instance);

} // namespace vx::ordercli
