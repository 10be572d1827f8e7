// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { readFileSync } from 'node:fs';
import { callEventTypes, messageEventTypes, purchaseResponse, ROUTE_CATEGORIES, routePath, routeRules, routeTable, shopItemResponse } from './routes';
import { isEmptySchema, singleFieldName } from './schema';

// The route list with its marks, one category per line, as the service documents it.
const listText = readFileSync(new URL('./testdata/route-list.txt', import.meta.url), 'utf8');

interface Marks {
  category: string;
  stream: boolean;
  noSession: boolean;
  singleField?: string;
  noResponse: boolean;
  textResponse: boolean;
}

function parseList(text: string): Map<string, Marks> {
  const routes = new Map<string, Marks>();
  for (const line of text.split('\n')) {
    const m = /^- ([A-Za-z]+): (.*)$/.exec(line);
    if (!m) continue;
    const category = m[1];
    for (const r of m[2].matchAll(/`(\w+)`(?: \(([^)]*)\))?/g)) {
      const marks = (r[2] ?? '').split(', ').filter(Boolean);
      const single = marks.find((x) => x.startsWith('single field'));
      routes.set(r[1], {
        category,
        stream: marks.includes('stream'),
        noSession: marks.includes('no session'),
        singleField: single ? /`(\w+)`/.exec(single)![1] : undefined,
        noResponse: marks.includes('no response'),
        textResponse: marks.includes('text response'),
      });
    }
  }
  return routes;
}

const expected = parseList(listText);
// A Pellom score is kept for the signed-in player who made it, so reporting one needs a session
// although the list marks it otherwise; the interface reports scores only when signed in.
const sessionDespiteList = ['reportPellomScore'];
const names = Object.keys(routeTable) as (keyof typeof routeTable)[];

describe('route table', () => {
  it('holds 233 routes, exactly those of the list', () => {
    expect(expected.size).toBe(233);
    expect(names.length).toBe(233);
    expect([...names].sort()).toEqual([...expected.keys()].sort());
  });

  it('has 30 categories', () => {
    expect(ROUTE_CATEGORIES.length).toBe(30);
    expect(new Set([...expected.values()].map((m) => m.category))).toEqual(new Set(ROUTE_CATEGORIES));
  });

  it.each([...expected.entries()])('%s carries its marks', (name, marks) => {
    const d = routeTable[name as keyof typeof routeTable] as import('./routes').RouteDefinition;
    expect(d.category).toBe(marks.category);
    expect(Boolean(d.stream)).toBe(marks.stream);
    expect(d.authenticated).toBe(!marks.noSession || sessionDespiteList.includes(name));
    expect(singleFieldName(d.request)).toBe(marks.singleField);
    expect(isEmptySchema(d.response)).toBe(marks.noResponse);
    expect(d.response?.type === 'string').toBe(marks.textResponse);
    expect(d.path).toBe(routePath(name));
  });

  it('shares its rules with the service: the same routes, streams, sessions and rate limits', () => {
    expect(Object.keys(routeRules).sort()).toEqual([...names].sort());
    for (const name of names) {
      const d = routeTable[name] as import('./routes').RouteDefinition;
      expect(Boolean(routeRules[name].stream), name).toBe(Boolean(d.stream));
      expect(routeRules[name].session, name).toBe(d.authenticated);
    }
  });

  it('marks the method of exactly three routes', () => {
    const withMethod = names.filter((n) => (routeTable[n] as { method?: string }).method !== undefined);
    expect(withMethod.sort()).toEqual(['createChat', 'createGroupChat', 'setGroupChatPermissions']);
    for (const n of withMethod) expect((routeTable[n] as { method?: string }).method).toBe('POST');
  });

  it('gives only listenToPosts a tweakRequest', () => {
    const tweak = names.filter((n) => typeof (routeTable[n] as { stream?: unknown }).stream === 'object');
    expect(tweak).toEqual(['listenToPosts']);
    const s = routeTable.listenToPosts.stream as { tweakRequest: { type: string; items: { type: string } } };
    expect(s.tweakRequest.type).toBe('array');
    expect(s.tweakRequest.items.type).toBe('bigint');
  });

  it('derives paths by the path rule', () => {
    expect(routePath('getCurrentUser')).toBe('/get-current-user');
    expect(routePath('amIFollowing')).toBe('/am-i-following');
    expect(routePath('oauthUserinfo')).toBe('/oauth-userinfo');
    expect(routePath('getK8sDeployments')).toBe('/get-k8s-deployments');
    expect(routePath('listGroupsImIn')).toBe('/list-groups-im-in');
    expect(routeTable.acceptFriendRequest.path).toBe('/accept-friend-request');
    expect(routeTable.getK8sDeployments.path).toBe('/get-k8s-deployments');
  });

  it('declares the status codes and rate limits it documents', () => {
    expect(routeTable.purchaseShopItem.throws).toContain(402);
    expect(routeTable.purchaseItem.throws).toContain(402);
    expect(routeTable.createReport.throws).toContain(429);
    expect(routeTable.requestAccountDeletion.throws).toContain(429);
    expect(routeTable.attemptOtp.rateLimit).toEqual({ requests: 10, period: '5 minutes', scope: 'ip' });
    expect(routeTable.loginUser.rateLimit).toEqual({ requests: 10, period: '5 minutes', scope: 'ip' });
    expect(routeTable.submitRegistrationOtp.rateLimit).toEqual({ requests: 10, period: '5 minutes', scope: 'ip' });
    expect(routeTable.requestLoginEmail.rateLimit).toEqual({ requests: 5, period: '5 minutes', scope: 'ip' });
    expect(routeTable.registerUser.rateLimit).toEqual({ requests: 3, period: '10 minutes', scope: 'ip' });
    expect(routeTable.requestRegistrationEmail.rateLimit).toEqual({ requests: 3, period: '10 minutes', scope: 'ip' });
    expect(routeTable.acceptFriendRequest.title).toBe('Accept Friend Request');
    expect(routeTable.recindFriendRequest.title).toBe('Rescind Friend Request');
  });

  it('declares requests as the contracts give them', () => {
    expect(routeTable.followUser.request.type).toBe('bigint');
    expect(routeTable.newAiOrbixMatch.request.type).toBe('enum');
    expect(routeTable.getSubscriptionStatus.request).toEqual({ type: 'object', properties: {}, required: [] });
    expect(singleFieldName(routeTable.getSubscriptionStatus.request)).toBeUndefined();
    expect(routeTable.getUser.request.oneOf?.length).toBe(2);
    expect(routeTable.getUsers.request.type).toBe('array');
    for (const n of ['oauthAuthorize', 'oauthDiscovery', 'oauthJwks', 'oauthToken', 'oauthUserinfo'] as const) {
      expect('request' in routeTable[n]).toBe(false);
      expect('response' in routeTable[n]).toBe(false);
    }
    expect('request' in routeTable.listenForChatMessages).toBe(false);
  });

  it('exports the four named values', () => {
    expect(messageEventTypes).toEqual(['new', 'edit', 'delete', 'read']);
    expect(callEventTypes).toEqual(['started', 'ended', 'participant_joined', 'participant_left']);
    expect(shopItemResponse.type).toBe('object');
    expect(Object.keys(shopItemResponse.properties)).toEqual([
      'id', 'name', 'description', 'icon', 'category', 'itemType', 'price', 'data', 'stock', 'active',
    ]);
    expect(purchaseResponse.properties.item).toBe(shopItemResponse);
    expect(routeTable.listShopItems.response.items).toBe(shopItemResponse);
  });
});
