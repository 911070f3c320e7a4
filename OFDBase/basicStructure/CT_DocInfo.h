#pragma once
// The metadata of one document of a package, as "OFD.xml" gives it for each document body: identifier,
// title, author, subject, abstract, dates, usage, cover, keywords, creating application and custom data.
// A plain copyable value; the package root reader fills it.

#include <string>
#include <unordered_map>
#include <vector>

#include "basicStructure/CT_Base.h"
#include "basicStructure/ST_Loc.h"

namespace ofd {

namespace DocInfo {

enum class Usage : int { Normal = 0, EBook = 1, ENewsPaper = 2, EMagzine = 3 };

// Exact, case-sensitive; any other text (the empty text too) gives Normal.
Usage getLabelToUsage(const std::string &label);
// "" for a value outside the table.
std::string getUsageToLabel(const Usage &usage);

}  // namespace DocInfo

class CT_DocInfo : public CT_Base {
public:
    CT_DocInfo() = default;

    void setDocID(const std::string &id) { DocID = id; }
    std::string getDocID() const { return DocID; }
    // Fills DocID with a fresh random UUID.
    void randomDocID();
    void setTile(const std::string &title) { Title = title; }
    std::string getTile() const { return Title; }
    void setAuthor(const std::string &author) { Author = author; }
    std::string getAuthor() const { return Author; }
    void setSubject(const std::string &subject) { Subject = subject; }
    std::string getSubject() const { return Subject; }
    void setAbstract(const std::string &text) { Abstract = text; }
    std::string getAbstract() const { return Abstract; }
    void setCreator(const std::string &creator) { Creator = creator; }
    std::string getCreator() const { return Creator; }
    void setCreatorVersion(const std::string &version) { CreatorVersion = version; }
    std::string getCreatorVersion() const { return CreatorVersion; }

    // Seconds since the epoch; 0 means no date.
    void setCreationDate(unsigned long long seconds) { CreationDate = seconds; }
    unsigned long long getCreationDate() const { return CreationDate; }
    void setModDate(unsigned long long seconds) { ModDate = seconds; }
    unsigned long long getModDate() const { return ModDate; }

    void setDocUsage(DocInfo::Usage usage) { DocUsage = usage; }
    DocInfo::Usage getDocUsage() const { return DocUsage; }
    void setCover(ST_Loc cover) { Cover = std::move(cover); }
    ST_Loc getCover() const { return Cover; }

    void setKeywords(std::vector<std::string> keywords) { Keywords = std::move(keywords); }
    void addKeyword(const std::string &keyword) { Keywords.push_back(keyword); }
    std::vector<std::string> &getKeywords() { return Keywords; }

    void setCustomDatas(std::unordered_map<std::string, std::string> datas) { CustomDatas = std::move(datas); }
    std::unordered_map<std::string, std::string> getCustomDatas() const { return CustomDatas; }

    std::string getQualifiedName() const { return "ofd:DocInfo"; }

private:
    std::string DocID;
    std::string Title;
    std::string Author;
    std::string Subject;
    std::string Abstract;
    unsigned long long CreationDate = 0;
    unsigned long long ModDate = 0;
    DocInfo::Usage DocUsage = DocInfo::Usage::Normal;
    ST_Loc Cover;
    std::vector<std::string> Keywords;
    std::string Creator;
    std::string CreatorVersion;
    std::unordered_map<std::string, std::string> CustomDatas;
};

}  // namespace ofd
