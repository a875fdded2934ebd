import { describe, it, before } from "node:test";
import assert from "node:assert/strict";
import { nip19 } from "nostr-tools";
import { makeUser, nowSeconds, profileEvent, signAs, useHarness } from "../harness/index.mjs";
import {
  answerFrom,
  applicationEvent,
  bountyEvent,
  drawnAfterResponse,
  naddrOf,
  waitForTexts,
  zapReceipt,
} from "./fixtures.mjs";

const harness = useHarness();

const poster = makeUser();
const twin = makeUser();
const hunters = [makeUser(), makeUser(), makeUser()];
const lightningService = makeUser();
const stranger = makeUser();
const now = nowSeconds();

const bounty = bountyEvent(poster, {
  d: "same-d",
  title: "Poster's bounty",
  reward: "50000",
  content: "## Steps\n\nRead [the guide](https://example.com/guide).",
  created_at: now - 600,
});
const twinBounty = bountyEvent(twin, { d: "same-d", title: "Twin's bounty", created_at: now - 500 });
const applications = hunters.map((hunter, i) =>
  applicationEvent(hunter, bounty, {
    status: "submitted",
    content: `Solution ${i + 1}`,
    created_at: now - 300 + i * 10,
  }),
);
// A real receipt for the second application, and one for the third whose zap
// request a stranger signed.
const receipts = [
  zapReceipt(lightningService, poster, applications[1]),
  zapReceipt(lightningService, stranger, applications[2]),
];

// Hunter 1 proves a GitHub account, hunter 2's gist names another key, hunter
// 3 claims a name that is no single path segment.
const hunterProfile = (hunter, i, github, website) =>
  signAs(hunter, {
    kind: 0,
    content: JSON.stringify({ name: `Hunter ${i + 1}`, github, ...(website ? { website } : {}) }),
    tags: [["i", `github:${github}`, `gist${i + 1}`]],
  });
const hunterProfiles = [
  hunterProfile(hunters[0], 0, "hunter-one", "hunter1.example"),
  hunterProfile(hunters[1], 1, "hunter-two"),
  hunterProfile(hunters[2], 2, "../evil"),
];
const proofOf = (user) => `Verifying that I control the following Nostr public key: ${user.npub}\n`;
const GISTS = {
  "https://gist.githubusercontent.com/hunter-one/gist1/raw": proofOf(hunters[0]),
  "https://gist.githubusercontent.com/hunter-two/gist2/raw": proofOf(stranger),
};

const answerGists = (session) => answerFrom(session, /gist\.githubusercontent\.com/, "text/plain", GISTS);

// A bounty with more applications than the first query asks for.
const crowded = bountyEvent(poster, { d: "crowded", title: "Crowded bounty", created_at: now - 700 });
const crowd = Array.from({ length: 22 }, (_, i) =>
  applicationEvent(makeUser(), crowded, { content: `Applicant ${i + 1}`, created_at: now - 1000 - i * 300 }),
);

const PAYLOAD = `<script>window.__pwned = "script"</script><img src=x onerror="window.__pwned = 'img'">`;
const hostile = bountyEvent(poster, {
  d: "hostile",
  title: `Title ${PAYLOAD}`,
  content: [
    "# Heading",
    PAYLOAD,
    `<iframe src="javascript:window.__pwned='iframe'"></iframe>`,
    `Inline <svg onload="window.__pwned='svg'"></svg> text and [click me](javascript:window.__pwned='link')`,
    `![pic](javascript:window.__pwned='image')`,
  ].join("\n\n"),
  created_at: now - 400,
});

const plain = (event) => JSON.parse(JSON.stringify(event));
const history = (page) => page.evaluate(() => history.length);

describe("bounty page", () => {
  before(async () => {
    await harness.relay.publish(
      profileEvent(poster, { name: "Poster" }),
      ...hunterProfiles,
      bounty,
      twinBounty,
      hostile,
      ...applications,
      ...receipts,
      crowded,
      ...crowd,
    );
  });

  it("opens from its card, switches tabs in place and goes back to the list", async () => {
    const session = await harness.session({ user: makeUser() });
    const page = await session.open("/");
    await page.getByTestId("bounty-card").filter({ hasText: "Poster's bounty" }).click();
    await page.waitForURL((url) => url.pathname.startsWith("/b/naddr1"));

    await page.getByTestId("bounty-heading").filter({ hasText: "Poster's bounty" }).waitFor();
    await page.getByRole("heading", { name: "Bounty Description" }).waitFor();
    await page.getByTestId("status-badge").filter({ hasText: "Open" }).waitFor();
    assert.equal((await page.getByTestId("reward").first().textContent()).trim(), "50,000");
    assert.equal(await page.getByTestId("bounty-description").getByRole("heading", { name: "Steps" }).count(), 1);
    const guide = page.getByRole("link", { name: "the guide" });
    assert.equal(await guide.getAttribute("href"), "https://example.com/guide");

    const before = await history(page);
    await page.getByRole("link", { name: "3 Hunters" }).click();
    await page.waitForURL((url) => url.search === "?tab=applications");
    await page.getByRole("heading", { name: "Participants" }).waitFor();
    await waitForTexts(page, "application-content", ["Solution 3", "Solution 2", "Solution 1"], assert);
    await page.getByRole("link", { name: "Details" }).click();
    await page.waitForURL((url) => url.search === "?tab=details");
    assert.equal(await history(page), before, "tab links replace the history entry");

    await page.goBack();
    await page.waitForURL((url) => url.pathname === "/");
    await page.getByTestId("bounty-card").first().waitFor();
  });

  it("opens the applications tab from the address, with 'Paid' only where the poster's receipt names the card", async () => {
    const session = await harness.session({ user: makeUser() });
    const askedGists = await answerGists(session);
    const page = await session.open(`/b/${naddrOf(bounty)}?tab=applications`);
    await page.getByRole("heading", { name: "Participants" }).waitFor();
    await waitForTexts(page, "application-content", ["Solution 3", "Solution 2", "Solution 1"], assert);
    const card = (n) => page.getByTestId("application-card").filter({ hasText: `Solution ${n}` });
    await card(2).getByText("Paid", { exact: true }).waitFor();
    await card(2).getByText("Hunter 2").waitFor();

    const receiptReqs = session.traffic.reqsForKinds([9735]);
    assert.equal(receiptReqs.length, 1, "one batched query for the receipts of every card");
    assert.deepEqual([...receiptReqs[0][0]["#e"]].sort(), applications.map((a) => a.id).sort());
    assert.equal(await card(1).getByText("Paid", { exact: true }).count(), 0);
    assert.equal(
      await card(3).getByText("Paid", { exact: true }).count(),
      0,
      "a receipt whose zap request a stranger signed",
    );

    const github = card(1).getByTestId("github-badge");
    await github.waitFor();
    assert.deepEqual(
      await github.evaluate((a) => [a.getAttribute("href"), a.getAttribute("target"), a.getAttribute("rel")]),
      ["https://github.com/hunter-one", "_blank", "noopener noreferrer"],
    );
    assert.equal(await card(1).getByTestId("website-badge").getAttribute("href"), "https://hunter1.example");
    await drawnAfterResponse(page, "hunter-two");
    assert.equal(await card(2).getByTestId("github-badge").count(), 0, "a gist naming another key proves nothing");
    assert.equal(await card(3).getByTestId("github-badge").count(), 0);
    assert.deepEqual([...askedGists].sort(), Object.keys(GISTS).sort(), "a name with '/' or '..' is never asked for");

    await page.getByRole("button", { name: "more" }).click();
    await page.getByText("There are no applicants to display at this time.").waitFor();
  });

  it("loads one older application per press", async () => {
    const session = await harness.session({ user: makeUser() });
    const page = await session.open(`/b/${naddrOf(crowded)}?tab=applications`);
    const listed = (n) => crowd.slice(0, n).map((a) => a.content);
    await waitForTexts(page, "application-content", listed(20), assert);
    for (const shown of [21, 22]) {
      await page.getByRole("button", { name: "more" }).click();
      await waitForTexts(page, "application-content", listed(shown), assert);
    }
    await page.getByRole("link", { name: "22 Hunters" }).waitFor();
  });

  it("opens each author's own bounty when two share a d value", async () => {
    const session = await harness.session({ user: makeUser() });
    for (const [event, title] of [
      [bounty, "Poster's bounty"],
      [twinBounty, "Twin's bounty"],
    ]) {
      const page = await session.open(`/b/${naddrOf(event, [harness.relay.url])}`);
      await waitForTexts(page, "bounty-heading", [title], assert);
    }
  });

  it("shows 'Invalid Bounty Address' for addresses that name no bounty, and asks no relay", async () => {
    const session = await harness.session({ user: makeUser() });
    const article = nip19.naddrEncode({ kind: 30023, pubkey: poster.pubkey, identifier: "same-d", relays: [] });
    for (const address of [article, poster.npub, "naddr1garbage", "/b/unaddressable"]) {
      const page = await session.open(address.startsWith("/") ? address : `/b/${address}`);
      await page.getByText("Invalid Bounty Address").waitFor();
      await page.getByRole("link", { name: "Back to all Bounties" }).waitFor();
    }
    assert.equal(session.traffic.reqsForKinds([30050]).length, 0);
  });

  it("shows script and HTML in a title and description as text and runs none of it", async () => {
    const session = await harness.session({ user: makeUser() });
    const page = await session.open("/");
    await page.getByTestId("bounty-title").filter({ hasText: "Title <script>" }).waitFor();
    await page.getByTestId("bounty-card").filter({ hasText: "Title <script>" }).click();
    await page.getByRole("heading", { name: "Heading" }).waitFor();

    const heading = await page.getByTestId("bounty-heading").textContent();
    assert.equal(heading, `Title ${PAYLOAD}`);
    const description = page.getByTestId("bounty-description");
    const text = await description.textContent();
    assert.ok(text.includes(PAYLOAD), "raw HTML shows as literal text");
    assert.ok(text.includes(`<svg onload="window.__pwned='svg'"></svg>`));
    assert.equal(
      await page.locator("#root script, #root iframe, #root [onerror], #root [onload], #root svg[onload]").count(),
      0,
    );
    assert.equal(await description.getByRole("link", { name: "click me" }).getAttribute("href"), "");
    assert.equal(await description.locator("img").getAttribute("src"), null);
    assert.equal(await page.evaluate(() => window.__pwned), undefined);
  });

  it("shows the raw event, copies it, broadcasts it unchanged and leaves by a document load through the author chip", async () => {
    const session = await harness.session({ user: makeUser() });
    await session.context.grantPermissions(["clipboard-read", "clipboard-write"]);
    const page = await session.open(`/b/${naddrOf(bounty)}`);
    await page.getByTestId("bounty-heading").waitFor();

    await page.getByRole("button", { name: "Bounty options" }).click();
    await page.getByRole("menuitem", { name: "View Raw" }).click();
    const raw = await page.getByTestId("raw-event").textContent();
    assert.deepEqual(JSON.parse(raw), plain(bounty));
    assert.equal(raw, JSON.stringify(JSON.parse(raw), null, 2), "indented by two spaces");
    await page.getByRole("button", { name: "Copy" }).click();
    await page.getByText("The event has been copied to your clipboard.").waitFor();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), raw);
    await page.keyboard.press("Escape");

    await page.getByRole("button", { name: "Bounty options" }).click();
    await page.getByRole("menuitem", { name: "Broadcast" }).click();
    await page.getByText("Event broadcast").waitFor();
    assert.deepEqual(session.traffic.published(), [plain(bounty)]);

    await page.evaluate(() => (window.__samePage = true));
    await page.getByTestId("author-chip").click();
    await page.waitForURL((url) => url.pathname === `/u/${poster.npub}`);
    await page.getByTestId("profile-name").filter({ hasText: "Poster" }).waitFor();
    assert.equal(await page.evaluate(() => window.__samePage), undefined, "the user page is loaded anew");
  });
});
