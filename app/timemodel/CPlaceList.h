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

class CMemBuffer;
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
    // kept, unresolved, until the next resolution. A place new data did not hold is
    // looked for by its names again.
    void ResolveAll();
    // After the database files were replaced: finds every place again by its names. A city
    // by its country, then its region and name, then its name alone when one city of the
    // country bears it; a zone by abbreviation and name, then either alone when unique.
    // A place not found stays, unresolved, with what it showed (and is saved with its
    // names); no place is ever dropped here.
    void ResolveAllByName();

    // The minute tick: computes again the daylight period of every city whose period was
    // computed for another local month than the device's now (a southern summer's end
    // passed, a new year). Cheap when nothing changed. True when a period changed.
    bool RenewDaylightPeriods();

    // A place's stored record, without its weather: 1 and the zone index for a zone; 0, the
    // kind, country and city reference for a city, and a user city's name, offset and
    // position. The reader gives null for a city kind it does not know (whose record has
    // no known length); its texts come as UTF-8, older Windows-1252 names converted.
    static void WritePlaceRecord(CMemBuffer& out, const CPlace& place);
    static std::unique_ptr<CPlace> ReadPlaceRecord(CMemBuffer& in);

    static bool ResolveCityPlace(CTimeZoneDB& db, CCityPlace& place);
    static bool ResolveZonePlace(CTimeZoneDB& db, CZonePlace& place);

    // Reads data/localDB.dat; missing or unreadable, the list stays as it is. A damaged
    // file (a record cut by its end, a place of a kind this program does not know, bytes
    // after the last record that are not the names of places to find by name) is copied
    // to data/localDB.dat.damaged, replacing an older copy, and the whole records before
    // the damage are saved back.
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
    static void RefindZone(CTimeZoneDB& db, CZonePlace& zone);
    static void RefindCity(CTimeZoneDB& db, CCityPlace& city);
    static void SetDaylightPeriod(CCityPlace& city, int localYear, int localMonth);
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
