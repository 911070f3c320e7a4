#pragma once
// The update rule read from its XML text (UTF-8), parsed with TinyXML.
//
// <Rule>
//   <Version><MaxVer>1.1</MaxVer><MinVer>7.1952</MinVer></Version>      new version "MaxVer.MinVer"
//   <Param>
//     <Download FileType="ZIP|EXE" FileHash=".." FileSize="n" FileName=".." RunParam="..">
//       <Url>..</Url> ...          the first <Url>, then every later sibling whatever its name
//     </Download>
//     <UpModeParam>
//       <SilentMode>yes</SilentMode> <Probability>n/d</Probability>
//       <NewUserUpdateTimer>days</NewUserUpdateTimer> <UpLogDiscript>..</UpLogDiscript>
//       <Exclude><Item Type="SOFT|VERSION|SPREADER" .../> ...</Exclude>   first <Item>, then every sibling
//     </UpModeParam>
//   </Param>
// </Rule>
//
// Names match with case; an element without text counts as absent; numbers read like atoi. What is
// missing keeps its default.

#include "Rule/RuleBase.h"

class CUpdateRule : public CRuleBase {
public:
    bool CreateRuleParam(RefBuffer *buffer) override { return BuilderRule(buffer); }
    bool BuilderRule(RefBuffer *buffer);
};
