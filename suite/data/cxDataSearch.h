// The incremental search of a data controller over the display texts of one
// item: typing finds the next record whose text starts with what was typed.
// Its state (field, flag, text) lives in the controller.
#pragma once

#include <string>

#include "platform/rtl/Classes.h"

class TcxCustomDataController;

class TcxDataControllerSearch : public TObject {
  VXN_DECLARE_CLASS(TcxDataControllerSearch)

 public:
  using TOwnerClass = TcxCustomDataController;
  explicit TcxDataControllerSearch(TcxCustomDataController* AController) : FController(AController) {}
  TcxCustomDataController* DataController() const { return FController; }

  // Focuses the record at the record-list position with the search locked,
  // so that its own focusing does not end the search.
  virtual void FocusListPosition(Integer APosition);
  // The first position from AStart towards AEnd (inclusive; -1 is the far
  // end) whose display text starts with AText, letter case ignored; -1 when
  // none.
  virtual Integer DoSearch(Integer AStart, Integer AEnd, bool AForward, const std::string& AText);
  // Searches from the focused record to the end, then from the start up to
  // it. False for an empty text or list; a failed search keeps the state.
  virtual bool Locate(Integer AItemIndex, const std::string& AText);
  // The next (or previous) match of the current search, without wrapping.
  virtual bool LocateNext(bool AForward);
  virtual void Lock() { FLocked = true; }
  virtual void Unlock() { FLocked = false; }
  // Ends the search unless it is locked.
  void Cancel();

  bool Searching() const;
  std::string SearchText() const;
  // The item of the search field, -1 when none.
  Integer ItemIndex() const;
  bool Locked() const { return FLocked; }

 protected:
  // "ItemIndex out of range" for a bad item; the search field takes the
  // item's field.
  void AssignItemIndex(Integer AItemIndex);

 private:
  void Found();
  TcxCustomDataController* FController;
  bool FLocked = false;
};
