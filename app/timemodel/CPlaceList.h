#pragma once
// The user's ordered list of places and the selected one, kept in data/localDB.dat.
//
// One lock guards the places and the selection; every operation takes it, and it is
// recursive, so a caller that reads a place across several calls holds it around them:
//
//     CPlaceListLock lock(list);
//     if (const CPlace* place = list.GetPlace(list.GetSelected())) ...
//
// Pointers from GetPlace are valid while the lock is held.

#include "CPlace.h"

#include <memory>
#include <mutex>
#include <vector>

class CTimeZoneDB;

class CPlaceList {
public:
    enum eFilter { eCities = 0, eZones = 1, eAny = 2 };

    // Loads data/localDB.dat and resolves every place.
    CPlaceList();
    // Saves the list, unless told not to.
    ~CPlaceList();
    CPlaceList(const CPlaceList&) = delete;
    CPlaceList& operator=(const CPlaceList&) = delete;

    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

    int Count();
    // Null for an index outside the list.
    CPlace* GetPlace(int index);
    // [-1, Count() - 1]; -1 only for an empty list.
    int GetSelected();
    // Ignores an index outside the list.
    void Select(int index);
    bool IsSelectedCity();
    // Move the selection to the next (previous) place the filter accepts, wrapping.
    void SelectNext(eFilter filter);
    void SelectPrevious(eFilter filter);

    // Takes ownership; inserts after the selected place and selects it. False for null.
    bool AddPlace(std::unique_ptr<CPlace> place);
    // Deletes the selected place; the selection stays at its index, or moves to the new
    // last place. Returns false when a place was removed, true when there was none.
    bool RemoveSelected();

    // Re-reads every place from a fresh database by its indexes; places whose indexes no
    // longer resolve are dropped. When the database cannot be loaded, every place is
    // kept, unresolved, until the next resolution.
    void ResolveAll();
    // After the database files were replaced: finds every place again by its names.
    // Zones and database cities not found are dropped; user cities always stay.
    void ResolveAllByName();

    static bool ResolveCityPlace(CTimeZoneDB& db, CCityPlace& place);
    static bool ResolveZonePlace(CTimeZoneDB& db, CZonePlace& place);

    // Reads data/localDB.dat; missing or unreadable, the list stays as it is. Records cut
    // by the end of the file are dropped, the whole ones before them kept.
    void LoadPlaces();
    // Writes data/localDB.dat through a temporary file, so a failed save keeps the old one.
    bool SavePlaces();
    // The destructor leaves the file as it is (a command-line tool that saves only what it
    // changed on purpose).
    void KeepFileOnDestroy() { m_saveOnDestroy = false; }

private:
    void ResolveLoaded(CTimeZoneDB& db, bool loaded);
    // Resolves one place by its indexes; false when it should leave the list.
    static bool ResolveByIndex(CTimeZoneDB& db, bool loaded, CPlace& place);
    static bool RefindZone(CTimeZoneDB& db, CZonePlace& zone);
    static bool RefindCity(CTimeZoneDB& db, CCityPlace& city);
    // Into [0, Count() - 1], or -1 for an empty list.
    void ClampSelection();

    std::recursive_mutex m_lock;
    std::vector<std::unique_ptr<CPlace>> m_places;
    int m_selected { 0 };
    bool m_saveOnDestroy { true };
};

// Holds a place list's lock for a scope.
class CPlaceListLock {
public:
    explicit CPlaceListLock(CPlaceList& list) : m_list(list) { m_list.Lock(); }
    ~CPlaceListLock() { m_list.Unlock(); }
    CPlaceListLock(const CPlaceListLock&) = delete;
    CPlaceListLock& operator=(const CPlaceListLock&) = delete;

private:
    CPlaceList& m_list;
};
