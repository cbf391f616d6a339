/*
 * Keeps a tree of components in which an owner frees what it still owns, and carries an object's
 * binary properties to and from a stream. Joining or leaving an owner's list sends a notice down
 * that owner's subtree. For properties, the object declares its procedures to a collecting filer,
 * and each value then passes through a TMemoryStream of its own, so a procedure sees just its own
 * bytes. WriteProperties and ReadProperties share one record layout and must change together.
 */
#include "platform/classes.h"

#include <algorithm>
#include <cstring>

#include "platform/sysutils.h"

namespace platform {

void TPersistent::AssignTo(TPersistent& dest)
{
  throw EConvertError(std::string("Cannot assign a ") + ClassName() + " to a " + dest.ClassName());
}

TComponent::TComponent(TComponent* owner, const TClass& cls) : class_(&cls)
{
  if (!owner) return;
  // InsertComponent can throw after the list already holds this object. A constructor that throws
  // gets no destructor call, so the pointer must be taken out here or the owner would later free
  // dead memory.
  try {
    owner->InsertComponent(this);
  } catch (...) {
    owner->RemoveComponent(this);
    throw;
  }
}

TComponent::~TComponent()
{
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents()
{
  // The list is read afresh each turn, newest child first. Unlinking the child before Free means
  // its destructor finds no owner and does not call back into RemoveComponent.
  while (!components_.empty()) {
    TComponent* last = components_.back();
    components_.pop_back();
    last->owner_ = nullptr;
    Free(last);
  }
}

void TComponent::InsertComponent(TComponent* component)
{
  components_.push_back(component);
  component->owner_ = this;
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
  // A component that is not listed is ignored, so the constructor's handler may call this even
  // when push_back itself failed.
  const auto it = std::find(components_.begin(), components_.end(), component);
  if (it == components_.end()) return;
  Notification(component, TOperation::opRemove);
  components_.erase(std::find(components_.begin(), components_.end(), component));
  component->owner_ = nullptr;
}

void TComponent::Notification(TComponent* component, TOperation operation)
{
  // A copy: a notice may not change the list, but a throwing one must not
  // leave an iterator behind.
  const std::vector<TComponent*> list = components_;
  for (TComponent* c : list) c->Notification(component, operation);
}

void TStream::ReadBuffer(void* buffer, std::int64_t count)
{
  if (count != 0 && Read(buffer, count) != count) throw EStreamError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count)
{
  if (count != 0 && Write(buffer, count) != count) throw EStreamError("Stream write error");
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count)
{
  // Seek may leave the position past the end; that reads as end of data and keeps the subtraction
  // below positive.
  if (count <= 0 || position_ >= Size()) return 0;
  const std::int64_t n = std::min(count, Size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count)
{
  if (count <= 0) return 0;
  // Writing past the end fills the gap with zeros: with size 4 and position 6, two bytes give size
  // 8, and bytes 4 and 5 are zero.
  const std::int64_t end = position_ + count;
  if (end > Size()) bytes_.resize(static_cast<std::size_t>(end));
  std::memcpy(bytes_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, Origin origin)
{
  const std::int64_t base = origin == Origin::Beginning ? 0 : origin == Origin::Current ? position_ : Size();
  position_ = std::max<std::int64_t>(0, base + offset);
  return position_;
}

namespace {

struct BinaryProperty {
  std::string Name;
  TStreamProc Read;
  TStreamProc Write;
  bool HasData;
};

class PropertyCollector final : public TFiler {
 public:
  void DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc writeData, bool hasData) override
  {
    Properties.push_back({name, std::move(readData), std::move(writeData), hasData});
  }
  std::vector<BinaryProperty> Properties;
};

}  // namespace

void WriteProperties(TPersistent& object, TStream& stream)
{
  PropertyCollector filer;
  object.DefineProperties(filer);
  for (auto& p : filer.Properties) {
    if (!p.HasData || !p.Write) continue;
    // The size goes before the bytes and is known only once the procedure has run, so the value is
    // gathered in memory first. A size of 300 is written as 2C 01 00 00.
    TMemoryStream content;
    p.Write(content);
    const auto nameLength = static_cast<std::uint8_t>(std::min<std::size_t>(p.Name.size(), 255));
    stream.WriteBuffer(&nameLength, 1);
    stream.WriteBuffer(p.Name.data(), nameLength);
    stream.WriteBuffer(&kBinaryValue, 1);
    const auto size = static_cast<std::uint32_t>(content.Size());
    const std::uint8_t le[4] = {std::uint8_t(size), std::uint8_t(size >> 8), std::uint8_t(size >> 16),
                                std::uint8_t(size >> 24)};
    stream.WriteBuffer(le, 4);
    stream.WriteBuffer(content.Bytes().data(), content.Size());
  }
}

void ReadProperties(TPersistent& object, TStream& stream)
{
  PropertyCollector filer;
  object.DefineProperties(filer);
  std::uint8_t nameLength;
  // Data may end only where a new record would begin; a shortage inside a record throws.
  while (stream.Read(&nameLength, 1) == 1) {
    std::string name(nameLength, '\0');
    stream.ReadBuffer(name.data(), nameLength);
    std::uint8_t marker;
    stream.ReadBuffer(&marker, 1);
    if (marker != kBinaryValue) throw EStreamError("Invalid property value in stream");
    std::uint8_t le[4];
    stream.ReadBuffer(le, 4);
    const std::uint32_t size = le[0] | (le[1] << 8) | (le[2] << 16) | (std::uint32_t(le[3]) << 24);
    // Checked before the vector is allocated, so a damaged size cannot ask for gigabytes.
    if (size > stream.Size() - stream.Position()) throw EStreamError("Property value runs past the stream");
    std::vector<std::uint8_t> bytes(size);
    stream.ReadBuffer(bytes.data(), size);
    // The bytes are already consumed, so a record with an unknown name is skipped and the next one
    // still lines up.
    for (auto& p : filer.Properties) {
      if (p.Name != name || !p.Read) continue;
      TMemoryStream content(std::move(bytes));
      p.Read(content);
      break;
    }
  }
}

}  // namespace platform
