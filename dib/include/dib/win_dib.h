// TCustomWinDIB and TWinDIB: surfaces whose pixels live in a DIB section
// selected into a memory device context, with a canvas bound to that context.
// The pixel routines work on Bits and GDI works through Handle on the same
// memory, with no copy either way.
//
// Ownership: the surface owns its canvas, its memory context and its DIB
// section. A context taken from Handle or the canvas is valid until the next
// size change. A sharing surface has neither canvas nor context.
#pragma once

#include <memory>

#include "dib/abstract_super_dib.h"
#include "platform/graphics.h"

namespace dib {

class TCustomWinDIB : public TAbstractSuperDIB {
 public:
  // No storage yet; a canvas without a device context.
  TCustomWinDIB();
  ~TCustomWinDIB() override;

  const char* ClassName() const override { return "TCustomWinDIB"; }

  platform::HDC Handle() const { return FStorage.Context(); }
  // Null for a sharing surface.
  platform::TCanvas* Canvas() const { return FCanvas.get(); }

  // Raises the "Windows error (" exception when the section is refused.
  void AllocateBits() override;
  void ReleaseBits() override;

 protected:
  explicit TCustomWinDIB(TSharingTag tag) : TAbstractSuperDIB(tag) {}

 private:
  // The memory context Handle with the DIB section that holds the pixels.
  platform::TDibSection FStorage;
  // The storage given up by ReleaseBits, freed once the next one exists (or
  // with the surface): a new context then never takes the address, and so
  // the handle, of the one just given up, and a handle kept from before the
  // size change is refused instead of reaching the new context.
  platform::TDibSection FRetired;
  std::unique_ptr<platform::TCanvas> FCanvas;
};

class TWinDIB final : public TCustomWinDIB {
 public:
  TWinDIB() = default;
  explicit TWinDIB(TSharingTag tag) : TCustomWinDIB(tag) {}
  const char* ClassName() const override { return "TWinDIB"; }
};

}  // namespace dib
