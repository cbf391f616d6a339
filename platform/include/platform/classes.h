// Persistent objects, components with owners, streams and the binary property
// filer of the framework.
//
// Contract:
// - TClass describes a class by name and parent. A component knows its actual
//   class from the start of its construction, so an owner's notices during the
//   construction already see it (the most derived constructor passes its class
//   down).
// - TPersistent::Assign(source) asks source.AssignTo(*this); the default
//   AssignTo refuses with EConvertError "Cannot assign a <source> to a <dest>".
// - TComponent: a component with an owner is in the owner's list from its base
//   construction to its destruction. After adding a component the owner calls
//   Notification(component, opInsert) on itself and every component in its list
//   (the new one included); before removing one it does the same with opRemove.
//   An exception from a notice while a component is added takes it out of the
//   list again and passes on. Destroying an owner destroys the components it
//   still owns, last first.
// - TStream reads and writes bytes at a position. Read returns the number of
//   bytes actually read (fewer at the end); ReadBuffer and WriteBuffer throw
//   EStreamError when not everything could be moved.
// - The filer stores an object's binary properties as records: the name as a
//   short string (one length byte, then the characters), the value-type
//   marker kBinaryValue, a 32-bit little-endian byte count, then the content.
//   WriteProperties writes the properties whose DefineBinaryProperty said they
//   have data; ReadProperties hands each record's content, as a stream of its
//   own starting at position 0, to the reader of the property of that name and
//   throws EStreamError for a damaged record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct TClass {
  const char* Name;
  const TClass* Parent;

  bool InheritsFrom(const TClass& other) const
  {
    for (const TClass* c = this; c; c = c->Parent)
      if (c == &other) return true;
    return false;
  }
};

class TFiler;
class TStream;

class TPersistent {
 public:
  virtual ~TPersistent() = default;
  virtual const char* ClassName() const { return "TPersistent"; }
  virtual void Assign(TPersistent& source) { source.AssignTo(*this); }
  virtual void DefineProperties(TFiler&) {}
  virtual void AssignTo(TPersistent& dest);
};

// The sender of an event: any framework object.
using TObject = TPersistent;
using TNotifyEvent = std::function<void(TObject* sender)>;

enum class TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
 public:
  static inline const TClass Class{"TComponent", nullptr};

  explicit TComponent(TComponent* owner, const TClass& cls = Class);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const char* ClassName() const override { return class_->Name; }
  const TClass& ClassType() const { return *class_; }
  bool InheritsFrom(const TClass& cls) const { return class_->InheritsFrom(cls); }

  TComponent* Owner() const { return owner_; }
  const std::vector<TComponent*>& Components() const { return components_; }

  std::string Name;
  std::int32_t Tag = 0;

  virtual void Notification(TComponent* component, TOperation operation);
  // Runs before the destructor when a component is freed through Free (or by
  // its owner); forms hide themselves and run their destroy handler here.
  virtual void BeforeDestruction() {}

 protected:
  // Destroys the owned components, last first.
  void DestroyComponents();

 private:
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  const TClass* class_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
};

// Framing of binary property values.
inline constexpr std::uint8_t kBinaryValue = 10;

class TStream {
 public:
  enum class Origin { Beginning, Current, End };
  virtual ~TStream() = default;
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Seek(std::int64_t offset, Origin origin) = 0;
  virtual std::int64_t Size() const = 0;

  std::int64_t Position() { return Seek(0, Origin::Current); }
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);
};

class TMemoryStream final : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, Origin origin) override;
  std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t position_ = 0;
};

using TStreamProc = std::function<void(TStream&)>;

class TFiler {
 public:
  virtual ~TFiler() = default;
  virtual void DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc writeData,
                                    bool hasData) = 0;
};

// Frees a component the way its owner would: BeforeDestruction, then delete.
template <class T>
void Free(T*& component)
{
  if (!component) return;
  T* c = component;
  component = nullptr;
  c->BeforeDestruction();
  delete c;
}

void WriteProperties(TPersistent& object, TStream& stream);
void ReadProperties(TPersistent& object, TStream& stream);

}  // namespace platform
