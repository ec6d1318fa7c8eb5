// The report file format: a tree of report objects written as elements of
// the report XML dialect and read back. An element is named after the
// object's class; its attributes are the published properties by name
// (sub-objects as dotted names such as Font.Name), a text object's text as
// Text, and the object's custom stream properties as PropData:
//
//   <TfrxReport Name="frxReport1" ... PropData="08446174617365747301...">
//     <TfrxReportPage Name="Page1" l="0" ...>
//
// PropData is the hexadecimal text (two upper-case digits a byte) of what
// the object's DefineProperties writes with the binary component-stream
// writer: per property its name (one length byte, then the characters) and
// one tagged value; the report's "Datasets", "Variables" and "Style" are
//
//   01 (01 0C len:u32 attribute-text 00)* 00
//
// a list of lists each holding the item's attribute text as a long string.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypInfo.h"
#include "report/frxXML.h"

class TfrxComponent;

// A reference read by name, set once the whole tree is read.
class TfrxFixupItem : public TObject {
  VXN_DECLARE_CLASS(TfrxFixupItem)

 public:
  TfrxFixupItem(TObject* AObj, const TPropInfo* AProp, std::string AValue)
      : Obj(AObj), Prop(AProp), Value(std::move(AValue)) {}
  TObject* Obj;
  const TPropInfo* Prop;
  std::string Value;
};

class TfrxXMLSerializer : public TObject {
  VXN_DECLARE_CLASS(TfrxXMLSerializer)

 public:
  // Stream: the target of WriteTree and WriteObjectTag and the source of
  // ReadTree when no item is given.
  explicit TfrxXMLSerializer(TStream* Stream = nullptr);
  ~TfrxXMLSerializer() override;

  // One line per problem met while reading (sorted, each once).
  TStringList* Errors() const { return Errors_.get(); }
  // The last ReadTree from the stream met its end inside open elements.
  bool Truncated() const { return Truncated_; }
  // References are written and resolved relative to Owner; when unset, the
  // first object read or written becomes it.
  TfrxComponent* Owner = nullptr;
  // Writes ordinals equal to their default and empty strings too.
  bool SaveDefaultValues = false;

  // Writes Obj (with its subtree when SaveChildren) into Item, or, without
  // an item, as an indented document to the stream.
  void WriteTree(TfrxComponent* Obj, bool SaveChildren, TfrxXMLItem* Item = nullptr);
  // Reads Item (or the document on the stream) into Obj as the root; with
  // FindExisting nested elements name existing objects of Owner instead of
  // making new ones.
  void ReadTree(TfrxComponent* Obj, TfrxXMLItem* Item = nullptr, bool FindExisting = false);

  // Every attribute preceded by a blank; sub-objects' names get Prefix.
  std::string PropertiesToText(TPersistent* Obj, const std::string& Prefix = std::string());
  void TextToProperties(std::string_view Text, TPersistent* Obj);
  // The class name followed by PropertiesToText.
  std::string ObjectText(TfrxComponent* Obj);
  // "<" ObjectText "/>" on the stream, no header or line end.
  void WriteObjectTag(TfrxComponent* Obj);
  // A new object of the text's class under Parent, or nil for empty text.
  TfrxComponent* ReadObjectText(TfrxComponent* Parent, std::string_view Text);
  // Reads one collection item's attribute text and resolves its references
  // against Root.
  void ReadCollectionItem(TfrxComponent* Root, TCollectionItem* Item, std::string_view Text);
  // Sets every reference read so far and forgets them.
  void ResolveFixups();

 private:
  void ApplyAttribute(TPersistent* Obj, const std::string& Name, const std::string& Value);
  void ReadPropData(TPersistent* Obj, const std::string& Hex);
  std::string PropDataText(TPersistent* Obj);
  void ReadItem(TfrxComponent* Obj, TfrxXMLItem* Item, bool FindExisting, bool IsRoot);
  void ResolveFrom(size_t First);

  TStream* Stream_;
  std::unique_ptr<TStringList> Errors_;
  std::vector<std::unique_ptr<TfrxFixupItem>> Fixups_;
  std::vector<TfrxComponent*> Read_;
  bool Truncated_ = false;
  // Set while the tree read is the serializer's own document: each element
  // is freed once its object is read, so the document and the objects are
  // not held in full at the same time.
  bool FreeWhatIsRead_ = false;
};
