#pragma once
// Objects under text handles (compared exactly, letter case counting), newest first: the
// bookkeeping that the connection and dataset lists share. Holder owns or shares the object;
// every failure is reported through the list's mode (TErrorClass) and turned into 0.

#include "platform/ado/Error.h"
#include "vexmain/database/TErrorClass.h"

#include <QString>

#include <mutex>

namespace vx::database {

inline const QString duplicateHandleText = QStringLiteral("Objekt s daným popisovačem už existuje: ");
inline const QString createFailureLead = QStringLiteral("Chyba při vytváření instance třídy: ");
inline const QString deleteFailureLead = QStringLiteral("Chyba při mazání objektu. ");
inline const QString propertyFailureLead = QStringLiteral("Chyba při nastavování property: ");

} // namespace vx::database

template <class Holder> class THandleList : public TErrorClass {
public:
    THandleList(const THandleList&) = delete;
    THandleList& operator=(const THandleList&) = delete;

    class node {
    public:
        QString Handle;
        Holder Object;
        node* Next = nullptr;
    };

    // Internal: the search (no lock of its own); 1 and WorkNode on the node, or 0.
    int SetWorkNode(QString handle)
    {
        for (node* n = Head; n; n = n->Next) {
            if (n->Handle == handle) {
                WorkNode = n;
                return 1;
            }
        }
        return 0;
    }

    node* Head = nullptr;
    node* WorkNode = nullptr;
    std::recursive_mutex Lock;

protected:
    THandleList(int reportMode, const QString& objectName)
    {
        ReportMode = reportMode;
        ObjectName = objectName;
    }

    ~THandleList()
    {
        std::lock_guard<std::recursive_mutex> guard(Lock);
        while (Head) {
            node* next = Head->Next;
            delete Head;
            Head = next;
        }
        WorkNode = nullptr;
    }

    void reportFailure(const QString& lead, const QString& message)
    {
        ReportError(lead + QStringLiteral(", ") + message);
    }

    // A new object from make() under a handle no object has yet.
    template <class Make> int addHandle(const QString& handle, Make make)
    {
        std::lock_guard<std::recursive_mutex> guard(Lock);
        try {
            for (WorkNode = Head; WorkNode; WorkNode = WorkNode->Next) {
                if (WorkNode->Handle == handle) {
                    ReportError(vx::database::duplicateHandleText + handle);
                    return 0;
                }
            }
            node* n = new node;
            n->Handle = handle;
            n->Object = make();
            n->Next = Head;
            Head = n;
            return 1;
        } catch (const vx::ado::Error& e) {
            reportFailure(vx::database::createFailureLead, e.message());
            return 0;
        }
    }

    // Removes the handle's node after release(holder) let its object go; 0 for a handle no
    // object has, and when release throws (the node then stays).
    template <class Release> int removeHandle(const QString& handle, Release release)
    {
        std::lock_guard<std::recursive_mutex> guard(Lock);
        try {
            node* previous = nullptr;
            node* n = Head;
            while (n && n->Handle != handle) {
                previous = n;
                n = n->Next;
            }
            if (!n)
                return 0;
            release(n->Object);
            if (previous)
                previous->Next = n->Next;
            else
                Head = n->Next;
            if (WorkNode == n)
                WorkNode = nullptr;
            delete n;
            return 1;
        } catch (const vx::ado::Error& e) {
            reportFailure(vx::database::deleteFailureLead, e.message());
            return 0;
        }
    }

    int handleExists(const QString& handle)
    {
        std::lock_guard<std::recursive_mutex> guard(Lock);
        return SetWorkNode(handle);
    }
};
