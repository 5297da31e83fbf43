// The frame of the portability routines, which hold a unit as a statement does but report nothing.
#pragma once

#include "units/lub.h"

namespace tavrun {

// Holds a unit until the end of its scope.
class HeldUnit {
 public:
  HeldUnit(int64_t number, StatementKind kind);
  HeldUnit(const HeldUnit&) = delete;
  HeldUnit& operator=(const HeldUnit&) = delete;
  ~HeldUnit();

  // Why the unit cannot be used, if it cannot. Only then may operator* not be called.
  Status failure() const { return failure_; }
  bool connected() const { return failure_ == ok && unit_->connected; }

  // As connected(), after connecting unit 0, 5 or 6 as a formatted sequential one if need be.
  [[nodiscard]] bool connect_standard_unit(OpenStatus status);

  lub& operator*() const { return *unit_; }

 private:
  int64_t number_;
  lub* unit_ = nullptr;
  Status failure_;
};

}  // namespace tavrun
